// The message queue of one thread: its windows, posted messages, quit request and timers, and
// the socket through which every other thread and process of the machine reaches it.
//
// Only the owner thread touches its queue. Others write packets to the queue's listening socket
// <machine>/messages/queues/<thread id>, over one connection per pair of threads; a sent
// message is answered on the connection it came by. The queue reads its connections whenever
// its thread takes or waits for messages, so sent messages run on the owner thread.
#pragma once

#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/win/base/unique_fd.h"
#include "platform/win/windows/internal/host_thread.h"
#include "platform/win/windows/internal/message_filter.h"
#include "platform/win/windows/internal/message_packet.h"
#include "platform/win/windows/internal/thread_timers.h"
#include "platform/win/windows/internal/window_records.h"
#include "platform/win/windows/win_messages.h"

namespace win {

struct LocalWindow {
  WNDPROC proc = nullptr;
  LONG_PTR user_data = 0;
  bool destroying = false;
};

// How a packet goes to another thread's queue: a post fails at once when that queue is full; a
// send (or a send's reply) waits for room, while this thread keeps serving its own queue.
enum class Delivery { kPost, kSend };

class ThreadQueue {
 public:
  // The calling thread's queue on the current machine, made on first use. A thread that turns
  // to another machine gets a fresh queue there, and its windows on the old one end. The child
  // of a fork starts with a queue of its own and leaves the parent's alone.
  static ThreadQueue& Current();

  explicit ThreadQueue(const std::filesystem::path& machine_dir);
  ~ThreadQueue();
  ThreadQueue(const ThreadQueue&) = delete;
  ThreadQueue& operator=(const ThreadQueue&) = delete;

  const std::filesystem::path& MachineDir() const { return machine_dir_; }
  const HostThread& Thread() const { return thread_; }
  WindowRecords& Records() { return records_; }
  ThreadTimers& Timers() { return timers_; }

  // Windows of this thread.
  bool Owns(const WindowRecord& record) const;
  LocalWindow* Window(HWND hwnd);
  void AddWindow(HWND hwnd, WNDPROC proc);
  // Forgets the window with its timers and posted messages.
  void RemoveWindow(HWND hwnd);
  // Runs the procedure of one of this thread's windows; 0 for any other window.
  LRESULT CallProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  // Posts to this thread; false when its queue is full.
  bool PostHere(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void PostQuit(int exit_code);
  // Posts to the queue of another thread of the machine: 0 or the error for GetLastError.
  DWORD PostTo(DWORD thread_id, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // Sends to a window of another thread and waits for its result, running the messages sent
  // to this thread meanwhile; 0 when the owner ends first.
  LRESULT SendTo(const WindowRecord& target, UINT message, WPARAM wParam, LPARAM lParam);

  // Takes the next message that passes the filter (see PeekMessageA).
  bool Take(MSG* msg, const MessageFilter& filter, bool remove);
  // Milliseconds until a message that passes the filter can be taken without new arrivals.
  DWORD WaitTime(const MessageFilter& filter);
  // Sleeps until something arrives from another thread, or for `ms` at most.
  void Wait(DWORD ms);
  int WaitFd() const { return epoll_.Get(); }

 private:
  struct Connection {
    UniqueFd fd;
  };
  // A send of this thread waiting for its answer, which only the connection it went by brings.
  struct PendingSend {
    uint64_t connection = 0;
    std::optional<LRESULT> result;
  };

  // Adds a posted message; false when the queue is full.
  bool Enqueue(const MSG& msg);
  // Reads what other threads wrote: runs sent messages, queues posted ones, files replies.
  void Drain();
  void AcceptCallers();
  void ReadFrom(uint64_t connection);
  void Handle(uint64_t connection, const Packet& packet);
  uint64_t AddConnection(UniqueFd fd);
  void CloseConnection(uint64_t connection);
  // Connects to a thread's queue (reusing an open connection): the connection, or 0 and errno.
  uint64_t ConnectToThread(DWORD thread_id, Delivery delivery);
  // Writes one packet: 0 or errno.
  int Write(uint64_t connection, const std::string& bytes, Delivery delivery);
  // Connects and writes, trying a fresh connection once when a kept one has broken: the
  // connection used, or 0 and errno.
  uint64_t Deliver(DWORD thread_id, const std::string& bytes, Delivery delivery);

  std::filesystem::path machine_dir_;
  std::filesystem::path queues_dir_;
  HostThread thread_;
  WindowRecords records_;
  ThreadTimers timers_;
  std::map<HWND, LocalWindow> windows_;
  std::deque<MSG> posted_;
  std::optional<int> quit_code_;

  UniqueFd epoll_;
  UniqueFd listening_;
  std::map<uint64_t, Connection> connections_;
  std::map<DWORD, uint64_t> outgoing_;  // thread id -> connection this thread opened to it
  uint64_t last_connection_ = 0;
  std::map<uint64_t, PendingSend> sends_;  // by send id
  uint64_t last_send_id_ = 0;
  std::string read_buffer_;
  bool inherited_ = false;  // a copy made by fork: the windows and the socket are the parent's
};

}  // namespace win
