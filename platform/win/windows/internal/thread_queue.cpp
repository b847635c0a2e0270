#include "platform/win/windows/internal/thread_queue.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>

#include "platform/win/base/last_error.h"
#include "platform/win/files/machine.h"
#include "platform/win/kernel/win_time.h"
#include "platform/win/windows/internal/queue_socket.h"

namespace win {

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kListening = 0;
// As many posted messages as a queue holds.
constexpr size_t kMaxPosted = 10000;
// Packets read per look at the sockets, so that a flood cannot keep a thread from its work.
constexpr int kMaxPacketsPerDrain = 256;
// How long a writer waits for room before it looks at its own queue again.
constexpr int kRoomWaitMs = 10;

// Messages whose parameters point into the sender's memory: they mean nothing in another
// thread's hands and are never taken from one.
bool CarriesPointer(UINT message) {
  return message == WM_CREATE || message == WM_NCCREATE || message == WM_SETTEXT || message == WM_GETTEXT;
}

void WatchForReading(int epoll, int fd, uint64_t key) {
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.u64 = key;
  epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &event);
}

}  // namespace

ThreadQueue& ThreadQueue::Current() {
  thread_local std::unique_ptr<ThreadQueue> queue;
  const fs::path& machine_dir = CurrentMachine().Dir();
  if (queue && queue->thread_.pid != getpid()) queue->inherited_ = true;
  if (!queue || queue->inherited_ || queue->MachineDir() != machine_dir) {
    queue.reset();
    queue = std::make_unique<ThreadQueue>(machine_dir);
  }
  return *queue;
}

ThreadQueue::ThreadQueue(const fs::path& machine_dir)
    : machine_dir_(machine_dir),
      queues_dir_(MessagesDir(machine_dir) / "queues"),
      thread_(CurrentHostThread()),
      records_(machine_dir),
      epoll_(epoll_create1(EPOLL_CLOEXEC)) {
  std::error_code ec;
  fs::create_directories(queues_dir_, ec);
  // Without its socket the queue still serves its own thread; others then cannot reach it.
  listening_ = ListenAt(queues_dir_, std::to_string(thread_.tid));
  if (listening_.Valid()) WatchForReading(epoll_.Get(), listening_.Get(), kListening);
}

ThreadQueue::~ThreadQueue() {
  if (inherited_) return;
  // An ending thread's windows end without messages: the objects behind them may be gone.
  for (const auto& [hwnd, window] : windows_) records_.Remove(hwnd);
  if (listening_.Valid()) unlink((queues_dir_ / std::to_string(thread_.tid)).c_str());
}

bool ThreadQueue::Owns(const WindowRecord& record) const {
  return record.owner.pid == thread_.pid && record.owner.tid == thread_.tid &&
         record.owner.start_time == thread_.start_time;
}

LocalWindow* ThreadQueue::Window(HWND hwnd) {
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : &it->second;
}

void ThreadQueue::AddWindow(HWND hwnd, WNDPROC proc) { windows_[hwnd] = LocalWindow{proc}; }

void ThreadQueue::RemoveWindow(HWND hwnd) {
  windows_.erase(hwnd);
  timers_.StopAllOf(hwnd);
  std::erase_if(posted_, [&](const MSG& msg) { return msg.hwnd == hwnd; });
}

LRESULT ThreadQueue::CallProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LocalWindow* window = Window(hwnd);
  if (!window) return 0;
  // The procedure may destroy its window: nothing of it is used after the call.
  WNDPROC proc = window->proc;
  return proc(hwnd, message, wParam, lParam);
}

bool ThreadQueue::PostHere(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return Enqueue(MSG{hwnd, message, wParam, lParam, GetTickCount(), {}});
}

bool ThreadQueue::Enqueue(const MSG& msg) {
  if (posted_.size() >= kMaxPosted) return false;
  posted_.push_back(msg);
  return true;
}

void ThreadQueue::PostQuit(int exit_code) { quit_code_ = exit_code; }

DWORD ThreadQueue::PostTo(DWORD thread_id, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Packet packet;
  packet.kind = PacketKind::kPost;
  packet.hwnd = hwnd;
  packet.message = message;
  packet.wParam = wParam;
  packet.lParam = lParam;
  packet.time = GetTickCount();
  if (Deliver(thread_id, EncodePacket(packet), Delivery::kPost) != 0) return 0;
  if (errno == EAGAIN) return ERROR_NOT_ENOUGH_QUOTA;
  return hwnd != 0 ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_THREAD_ID;
}

LRESULT ThreadQueue::SendTo(const WindowRecord& target, UINT message, WPARAM wParam, LPARAM lParam) {
  Packet packet;
  packet.kind = PacketKind::kSend;
  packet.hwnd = target.handle;
  packet.message = message;
  packet.wParam = wParam;
  packet.lParam = lParam;
  packet.send_id = ++last_send_id_;
  if (message == WM_WININICHANGE && lParam != 0) {
    packet.has_text = true;
    packet.text = reinterpret_cast<const char*>(lParam);
  }
  uint64_t connection = Deliver(static_cast<DWORD>(target.owner.tid), EncodePacket(packet), Delivery::kSend);
  if (connection == 0) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  sends_[packet.send_id].connection = connection;
  LRESULT result = 0;
  for (;;) {
    Drain();
    const PendingSend& pending = sends_[packet.send_id];
    if (pending.result) {
      result = *pending.result;
      break;
    }
    // The owner's end closes when its thread or process ends: no answer will come.
    if (!connections_.contains(connection)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      break;
    }
    Wait(INFINITE);
  }
  sends_.erase(packet.send_id);
  return result;
}

bool ThreadQueue::Take(MSG* msg, const MessageFilter& filter, bool remove) {
  Drain();
  for (auto it = posted_.begin(); it != posted_.end(); ++it) {
    if (filter.Passes(it->hwnd, it->message)) {
      *msg = *it;
      if (remove) posted_.erase(it);
      return true;
    }
  }
  if (quit_code_ && filter.Passes(0, WM_QUIT)) {
    *msg = MSG{};
    msg->message = WM_QUIT;
    msg->wParam = static_cast<WPARAM>(*quit_code_);
    msg->time = GetTickCount();
    if (remove) quit_code_.reset();
    return true;
  }
  if (std::optional<MSG> timer = timers_.TakeDue(filter, remove)) {
    *msg = *timer;
    return true;
  }
  return false;
}

DWORD ThreadQueue::WaitTime(const MessageFilter& filter) {
  bool waiting = std::any_of(posted_.begin(), posted_.end(),
                             [&](const MSG& msg) { return filter.Passes(msg.hwnd, msg.message); });
  if (waiting || (quit_code_ && filter.Passes(0, WM_QUIT))) return 0;
  return timers_.MillisecondsToNextDue(filter);
}

void ThreadQueue::Wait(DWORD ms) {
  epoll_event event;
  int timeout = ms == INFINITE ? -1 : static_cast<int>(std::min<DWORD>(ms, INT_MAX));
  epoll_wait(epoll_.Get(), &event, 1, timeout);
}

void ThreadQueue::Drain() {
  // One packet at a time: a procedure run from here may itself read the queue.
  for (int n = 0; n < kMaxPacketsPerDrain; ++n) {
    epoll_event event;
    if (epoll_wait(epoll_.Get(), &event, 1, 0) != 1) return;
    if (event.data.u64 == kListening) {
      AcceptCallers();
    } else {
      ReadFrom(event.data.u64);
    }
  }
}

void ThreadQueue::AcceptCallers() {
  while (true) {
    UniqueFd caller = AcceptFrom(listening_.Get());
    if (!caller.Valid()) return;
    AddConnection(std::move(caller));
  }
}

void ThreadQueue::ReadFrom(uint64_t connection) {
  auto it = connections_.find(connection);
  if (it == connections_.end()) return;
  read_buffer_.resize(kMaxPacketBytes);
  ssize_t n = recv(it->second.fd.Get(), read_buffer_.data(), read_buffer_.size(), MSG_DONTWAIT | MSG_TRUNC);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
  if (n <= 0) {
    CloseConnection(connection);
    return;
  }
  if (static_cast<size_t>(n) > read_buffer_.size()) return;  // too long to be one of ours
  // Decoded into a copy: handling it may read further packets into the buffer.
  if (std::optional<Packet> packet = DecodePacket(read_buffer_.substr(0, static_cast<size_t>(n)))) {
    Handle(connection, *packet);
  }
}

void ThreadQueue::Handle(uint64_t connection, const Packet& packet) {
  bool for_us = packet.hwnd == 0 ? packet.kind == PacketKind::kPost : Window(packet.hwnd) != nullptr;
  bool usable = for_us && !CarriesPointer(packet.message);
  // A setting-change text comes along with the message; any other value there is no pointer.
  LPARAM lParam = packet.lParam;
  if (packet.message == WM_WININICHANGE) {
    lParam = packet.has_text ? reinterpret_cast<LPARAM>(packet.text.c_str()) : 0;
  }
  switch (packet.kind) {
    case PacketKind::kPost:
      if (usable) {
        LPARAM posted_lParam = packet.message == WM_WININICHANGE ? 0 : packet.lParam;
        Enqueue(MSG{packet.hwnd, packet.message, packet.wParam, posted_lParam, packet.time, {}});
      }
      break;
    case PacketKind::kSend: {
      Packet reply;
      reply.kind = PacketKind::kReply;
      reply.send_id = packet.send_id;
      if (usable) reply.result = CallProcedure(packet.hwnd, packet.message, packet.wParam, lParam);
      Write(connection, EncodePacket(reply), Delivery::kSend);
      break;
    }
    case PacketKind::kReply:
      if (auto pending = sends_.find(packet.send_id);
          pending != sends_.end() && pending->second.connection == connection) {
        pending->second.result = packet.result;
      }
      break;
  }
}

uint64_t ThreadQueue::AddConnection(UniqueFd fd) {
  uint64_t key = ++last_connection_;
  WatchForReading(epoll_.Get(), fd.Get(), key);
  connections_[key] = Connection{std::move(fd)};
  return key;
}

void ThreadQueue::CloseConnection(uint64_t connection) {
  auto it = connections_.find(connection);
  if (it == connections_.end()) return;
  epoll_ctl(epoll_.Get(), EPOLL_CTL_DEL, it->second.fd.Get(), nullptr);
  connections_.erase(it);
  std::erase_if(outgoing_, [&](const auto& entry) { return entry.second == connection; });
}

uint64_t ThreadQueue::ConnectToThread(DWORD thread_id, Delivery delivery) {
  if (auto kept = outgoing_.find(thread_id); kept != outgoing_.end()) return kept->second;
  for (;;) {
    UniqueFd fd = ConnectTo(queues_dir_, std::to_string(thread_id));
    if (fd.Valid()) {
      uint64_t connection = AddConnection(std::move(fd));
      outgoing_[thread_id] = connection;
      return connection;
    }
    if (errno != EAGAIN || delivery == Delivery::kPost) return 0;
    // Too many callers wait at that queue: serve our own while it works through them.
    Wait(kRoomWaitMs);
    Drain();
  }
}

int ThreadQueue::Write(uint64_t connection, const std::string& bytes, Delivery delivery) {
  for (;;) {
    auto it = connections_.find(connection);
    if (it == connections_.end()) return EPIPE;
    int fd = it->second.fd.Get();
    if (send(fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL) >= 0) return 0;
    int error = errno;
    if (error == EINTR) continue;
    if (error != EAGAIN) {
      CloseConnection(connection);
      return error;
    }
    if (delivery == Delivery::kPost) return EAGAIN;
    pollfd room{fd, POLLOUT, 0};
    poll(&room, 1, kRoomWaitMs);
    Drain();
  }
}

uint64_t ThreadQueue::Deliver(DWORD thread_id, const std::string& bytes, Delivery delivery) {
  bool kept = outgoing_.contains(thread_id);
  for (int attempt = 0; attempt < 2; ++attempt) {
    uint64_t connection = ConnectToThread(thread_id, delivery);
    if (connection == 0) return 0;
    int error = Write(connection, bytes, delivery);
    if (error == 0) return connection;
    // A kept connection may lead to a thread that has ended since; a new one may listen there.
    if (error == EAGAIN || !kept) {
      errno = error;
      return 0;
    }
    kept = false;
  }
  return 0;
}

}  // namespace win
