/*
 * Exercises the named pipe calls from both ends, with a client that is a handle in the same
 * process, a child process or a Python script on the raw socket. Each test first makes a
 * TempMachine, whose folder holds the pipe's socket and its record, and then a server end. Where a
 * live server is needed, MonitorLikeServer answers on its own thread while the test plays the
 * client. It borrows the pipe handle, so those tests stop the thread first and then close the pipe
 * themselves.
 */
#include "platform/win/pipes/named_pipe_api.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/base/last_error.h"
#include "platform/win/kernel/handle_api.h"
#include "platform/win/kernel/kernel_testing.h"
#include "platform/win/kernel/synch_api.h"
#include "platform/win/pipes/io_api.h"

namespace {

using win::ChildProcess;
using win::PeerCommand;
using win::TempMachine;

constexpr const char* kPipe = "\\\\.\\pipe\\DoRizAru";
// One code byte, one length byte and up to 255 bytes of text: 1 + 1 + 255 = 257.
constexpr DWORD kMessage = 257;

// The pipe as the client's component makes it: for every local account, overlapped.
HANDLE MakeServer(const char* name = kPipe, DWORD timeout = 5000, DWORD extra_flags = 0) {
  SECURITY_DESCRIPTOR descriptor;
  InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
  // A list that is present but null admits everyone, which shows on the host as mode 0666. Passing
  // no descriptor at all gives 0600, as the byte-type test checks.
  SetSecurityDescriptorDacl(&descriptor, TRUE, nullptr, FALSE);
  SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, FALSE};
  return CreateNamedPipeA(name, PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | extra_flags,
                          PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT, 1, kMessage, kMessage,
                          timeout, &attributes);
}

// The handle starts in byte read mode, so a client that wants to transact must switch it with
// SetNamedPipeHandleState first. The open does not wait for a busy pipe; it fails with
// ERROR_PIPE_BUSY.
HANDLE OpenClient(const char* name = kPipe, DWORD flags = 0) {
  return CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, flags, 0);
}

// The text may be at most 255 bytes, since its size goes into one byte and it is copied in without
// a check. Message(1, "doc") gives 1, 3, 'd', 'o', 'c' and then 252 zeros; the message is full
// length whatever the text.
std::vector<BYTE> Message(BYTE code, const std::string& text) {
  std::vector<BYTE> message(kMessage, 0);
  message[0] = code;
  message[1] = static_cast<BYTE>(text.size());
  std::memcpy(message.data() + 2, text.data(), text.size());
  return message;
}

// Takes the length from the second byte, so the zero padding after the text is left out.
std::string TextOf(const BYTE* message) {
  return std::string(reinterpret_cast<const char*>(message + 2), message[1]);
}

// Serves the pipe the way the client's monitor thread does: an overlapped connect, read and
// write, each wait taking the stop event too; one message per connection, code 1 answered
// with code 3 and the file name.
class MonitorLikeServer {
 public:
  explicit MonitorLikeServer(HANDLE pipe, std::string file_name = "C:\\DEFAULT.OVX")
      : pipe_(pipe), file_name_(std::move(file_name)) {
    // Both events are manual-reset. Once stop_ is set it stays set, so whichever wait the loop
    // reaches next sees it, and io_ keeps its signal until Fresh clears it. Both must exist before
    // the thread starts, because Run uses them at once.
    stop_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    io_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    thread_ = std::thread([this] { Run(); });
  }
  ~MonitorLikeServer() {
    // The thread waits on both events, so it has to be joined before they are closed. The pipe
    // handle is left alone; it belongs to the test.
    Stop();
    CloseHandle(stop_);
    CloseHandle(io_);
  }

  // May be called more than once: tests call it themselves and the destructor calls it again, when
  // the thread is no longer joinable. It ends the thread but not a call still pending on the pipe,
  // which goes on using overlapped_ until the pipe is closed.
  void Stop() {
    SetEvent(stop_);
    if (thread_.joinable()) thread_.join();
  }

  std::vector<std::string> Documents() {
    // Returns a copy made under the lock, as the thread may be adding to the list.
    std::lock_guard lock(mutex_);
    return documents_;
  }

  // Not guarded by the mutex, so read it only after Stop has joined the thread.
  OVERLAPPED& Record() { return overlapped_; }

 private:
  // False when the stop event (or a failed wait) ends the loop.
  bool Finish(BOOL started) {
    // Any outcome but "pending" counts as finished, failures included. A client that came before
    // the connect gives ERROR_PIPE_CONNECTED, and the loop must then go on to read.
    if (started || GetLastError() != ERROR_IO_PENDING) return true;
    // When both events are set the wait reports the lower index, so stop_ comes first to win over
    // a finished operation. Only index 1, io_, lets the loop carry on.
    HANDLE events[2] = {stop_, io_};
    return WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0 + 1;
  }

  // Must run before each overlapped call. The connect, the read and the write share one record and
  // one event, so a signal left from the previous call would make the next wait end too early. It
  // also means only one call may be in flight at a time.
  void Fresh() {
    overlapped_ = OVERLAPPED{};
    overlapped_.hEvent = io_;
    ResetEvent(io_);
  }

  void Run() {
    for (;;) {
      Fresh();
      if (!Finish(ConnectNamedPipe(pipe_, &overlapped_))) return;
      Fresh();
      BYTE request[kMessage] = {};
      if (!Finish(ReadFile(pipe_, request, kMessage, nullptr, &overlapped_))) return;
      // Stays 0 when the peer left without sending anything; neither branch below is then taken
      // and the connection is simply dropped.
      DWORD got = 0;
      // No waiting is needed here, because Finish has already seen the read end. The count comes
      // from the record, since ReadFile was given no place for it.
      GetOverlappedResult(pipe_, &overlapped_, &got, FALSE);
      if (got > 0 && request[0] == 1) {
        {
          // The inner block frees the lock before the write, so Documents() is not held up while
          // the reply waits for the peer.
          std::lock_guard lock(mutex_);
          documents_.push_back(TextOf(request));
        }
        Fresh();
        std::vector<BYTE> reply = Message(3, file_name_);
        if (!Finish(WriteFile(pipe_, reply.data(), kMessage, nullptr, &overlapped_))) return;
      } else if (got > 0 && request[0] == 2) {
        std::lock_guard lock(mutex_);
        documents_.push_back("end");
      }
      // The pipe has to be disconnected before it can take the next client. A reply written just
      // before still arrives: the Python peer reads its 257 bytes and only then gets 0.
      DisconnectNamedPipe(pipe_);
    }
  }

  HANDLE pipe_;
  std::string file_name_;
  HANDLE stop_;
  HANDLE io_;
  // Its address is handed to the pipe calls, so the object must stay alive while one of them is
  // pending.
  OVERLAPPED overlapped_{};
  // Guards documents_, the one member that the thread changes while a test may read it.
  std::mutex mutex_;
  std::vector<std::string> documents_;
  std::thread thread_;
};

TEST(NamedPipes, APeerProcessTransactsWithTheMonitor) {
  TempMachine machine;
  HANDLE pipe = MakeServer();
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  // The name is 7 + 240 = 247 bytes, close to the 255 that the length byte can carry.
  MonitorLikeServer server(pipe, "C:\\FAX\\" + std::string(240, 'F'));
  // One after the other, each connection served and let go for the next.
  for (const char* document : {"First page", "Second document", "x"}) {
    // The peer may start before the server listens again after the last one. It copes by itself:
    // on ERROR_PIPE_BUSY it waits for the pipe and retries the open.
    ChildProcess peer(PeerCommand(machine, {"transact", kPipe, "1", document}));
    EXPECT_EQ(peer.ReadLine(), "reply 257 3 C:\\FAX\\" + std::string(240, 'F'));
    EXPECT_EQ(peer.Wait(), 0);
  }
  // A document end gets no answer: the server lets the peer go.
  ChildProcess end(PeerCommand(machine, {"transact", kPipe, "2", ""}));
  EXPECT_EQ(end.ReadLine(), "error 109");  // ERROR_BROKEN_PIPE
  server.Stop();
  EXPECT_EQ(server.Documents(), (std::vector<std::string>{"First page", "Second document", "x", "end"}));
  CloseHandle(pipe);
}

TEST(NamedPipes, APeerNobodyHereWroteTalksToThePipe) {
  TempMachine machine;
  HANDLE pipe = MakeServer();
  MonitorLikeServer server(pipe, "C:\\Default.ovx");
  std::filesystem::path socket = machine.Dir() / "pipe" / "DoRizAru";
  struct stat info {};
  ASSERT_EQ(::lstat(socket.c_str(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0666u);  // every local account may connect
  std::filesystem::path script = machine.Dir() / "peer.py";
  // SOCK_SEQPACKET keeps each send as one message. The 15-byte name is padded with 257 - 2 - 15 =
  // 240 zeros to the full size. The stream is a temporary, so the script is flushed and closed
  // before Python starts.
  std::ofstream(script) << R"(import socket, sys
peer = socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET)
peer.connect(sys.argv[1])
name = "Python document".encode()
peer.send(bytes([1, len(name)]) + name + bytes(257 - 2 - len(name)))
reply = peer.recv(4096)
print(len(reply), reply[0], reply[2:2 + reply[1]].decode())
print(len(peer.recv(4096)))
)";
  ChildProcess python({"/usr/bin/python3", script.string(), socket.string()});
  EXPECT_EQ(python.ReadLine(), "257 3 C:\\Default.ovx");
  EXPECT_EQ(python.ReadLine(), "0");  // then the server disconnects
  EXPECT_EQ(python.Wait(), 0);
  server.Stop();
  EXPECT_EQ(server.Documents(), std::vector<std::string>{"Python document"});
  CloseHandle(pipe);
}

TEST(NamedPipes, StoppingTheMonitorWhileItWaitsAndClosingFreesThePipe) {
  TempMachine machine;
  HANDLE pipe = MakeServer();
  {
    // The inner scope keeps the server, and with it the OVERLAPPED record, alive past
    // CloseHandle(pipe), which still writes the outcome of the aborted connect into that record.
    MonitorLikeServer server(pipe);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let it wait for a client
    server.Stop();
    EXPECT_EQ(server.Record().Internal, STATUS_PENDING);  // the connect still runs
    ASSERT_TRUE(CloseHandle(pipe));
    EXPECT_EQ(server.Record().Internal, ERROR_OPERATION_ABORTED);
  }
  // Closing the server handle also removes the socket file, which is why the name can be used
  // again right away.
  EXPECT_FALSE(std::filesystem::exists(machine.Dir() / "pipe" / "DoRizAru"));
  HANDLE again = MakeServer();
  EXPECT_NE(again, INVALID_HANDLE_VALUE);
  CloseHandle(again);
}

TEST(NamedPipes, OneInstanceOnly) {
  TempMachine machine;
  HANDLE pipe = MakeServer();
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  EXPECT_EQ(MakeServer(), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PIPE_BUSY);
  EXPECT_EQ(MakeServer("\\\\.\\PIPE\\dorizaru"), INVALID_HANDLE_VALUE);  // names ignore case
  EXPECT_EQ(GetLastError(), ERROR_PIPE_BUSY);
  // The flag changes only the reason for the refusal: access denied instead of busy.
  EXPECT_EQ(MakeServer(kPipe, 5000, FILE_FLAG_FIRST_PIPE_INSTANCE), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  {
    ChildProcess peer(PeerCommand(machine, {"serve", kPipe}));
    // 231 is ERROR_PIPE_BUSY, so the name is also taken for another process.
    EXPECT_EQ(peer.ReadLine(), "error 231");
  }
  CloseHandle(pipe);
  // A server that dies leaves the name free; until then its pipe is there.
  ChildProcess peer(PeerCommand(machine, {"serve", kPipe}));
  // The peer prints "ok" only once its pipe exists, so reading the line makes sure the next create
  // meets a taken name.
  ASSERT_EQ(peer.ReadLine(), "ok");
  EXPECT_EQ(MakeServer(), INVALID_HANDLE_VALUE);
  // The peer sits in pause() and never closes its handle itself, so whatever it leaves behind must
  // not pass for a live pipe.
  peer.Kill();
  EXPECT_EQ(OpenClient(), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  pipe = MakeServer();
  EXPECT_NE(pipe, INVALID_HANDLE_VALUE);
  CloseHandle(pipe);
}

TEST(NamedPipes, NamesStayInsideThePipeFolder) {
  TempMachine machine;
  struct Case {
    const char* name;
    DWORD error;
  };
  // The first names are empty, climb out of the folder, go deeper into it or are no pipe names at
  // all. The last one is well formed but names another computer, hence the different error.
  const Case cases[] = {
      {"\\\\.\\pipe\\", ERROR_INVALID_NAME},
      {"\\\\.\\pipe\\..", ERROR_INVALID_NAME},
      {"\\\\.\\pipe\\.", ERROR_INVALID_NAME},
      {"\\\\.\\pipe\\..\\kernel", ERROR_INVALID_NAME},
      {"\\\\.\\pipe\\a/../../b", ERROR_INVALID_NAME},
      {"\\\\.\\pipe\\sub\\name", ERROR_INVALID_NAME},
      {"\\\\.\\mailslot\\x", ERROR_INVALID_NAME},
      {"C:\\pipe\\x", ERROR_INVALID_NAME},
      {"\\\\faxserver\\pipe\\DoRizAru", ERROR_BAD_NETPATH},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MakeServer(c.name), INVALID_HANDLE_VALUE) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
  EXPECT_EQ(OpenClient("\\\\faxserver\\pipe\\DoRizAru"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_BAD_NETPATH);
  // A default-made iterator is the end iterator, so equality means the folder is empty: no refused
  // name left a socket behind.
  EXPECT_EQ(std::filesystem::directory_iterator(machine.Dir() / "pipe"),
            std::filesystem::directory_iterator());
  // The pipe's record is open to every account; a socket it names elsewhere is never used.
  HANDLE pipe = MakeServer();
  // Overwrites the record of the live pipe with one whose socket path climbs out of the folder.
  // The record's file name is in lower case, while the socket keeps the spelling it was created
  // with.
  std::ofstream(machine.Dir() / "kernel" / "pipe" / "dorizaru")
      << "listening 5000 message 3 ../../elsewhere\n";
  EXPECT_EQ(OpenClient(), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  CloseHandle(pipe);
}

TEST(NamedPipes, MessagesKeepTheirBoundaries) {
  TempMachine machine;
  HANDLE pipe = MakeServer();
  HANDLE client = OpenClient("\\\\.\\PIPE\\dorizaru");
  ASSERT_NE(client, INVALID_HANDLE_VALUE);
  // The client opened the pipe before this call, so it reports FALSE with ERROR_PIPE_CONNECTED.
  // The connection is good all the same.
  EXPECT_FALSE(ConnectNamedPipe(pipe, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PIPE_CONNECTED);
  // The value depends on both message size and position, so the first byte of a part shows where
  // it was cut. For size 300, offset 0 gives 300 mod 256 = 44 and offset 257 gives (1799 + 300)
  // mod 256 = 51.
  auto byte_at = [](DWORD size, DWORD i) { return static_cast<BYTE>(i * 7 + size); };
  // All five messages are queued before the first read, so one that ran into its neighbour would
  // show. The empty one counts as a message too.
  for (DWORD size : {1u, 257u, 300u, 0u, 600u}) {
    std::vector<BYTE> message(size);
    for (DWORD i = 0; i < size; ++i) message[i] = byte_at(size, i);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(client, message.data(), size, &written, nullptr)) << size;
    EXPECT_EQ(written, size);
  }
  // Read back through 257-byte buffers: a longer message comes in parts, and every part but
  // the last says there is more.
  struct Read {
    DWORD bytes;
    DWORD error;
    BYTE first;
  };
  // Through 257-byte reads, 300 comes as 257 + 43 and 600 as 257 + 257 + 86. The empty message is
  // a successful read of 0 bytes that leaves the buffer at zero.
  const Read reads[] = {
      {1, ERROR_SUCCESS, byte_at(1, 0)},
      {257, ERROR_SUCCESS, byte_at(257, 0)},
      {257, ERROR_MORE_DATA, byte_at(300, 0)},
      {43, ERROR_SUCCESS, byte_at(300, 257)},
      {0, ERROR_SUCCESS, 0},
      {257, ERROR_MORE_DATA, byte_at(600, 0)},
      {257, ERROR_MORE_DATA, byte_at(600, 257)},
      {86, ERROR_SUCCESS, byte_at(600, 514)},
  };
  OVERLAPPED overlapped{};
  overlapped.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  for (const Read& expected : reads) {
    BYTE buffer[kMessage] = {};
    // A value no read can give, so the check below proves that the count was written, even when it
    // is 0.
    DWORD got = 12345;
    BOOL done = ReadFile(pipe, buffer, kMessage, &got, &overlapped);
    EXPECT_EQ(done ? ERROR_SUCCESS : GetLastError(), expected.error);
    EXPECT_EQ(got, expected.bytes);
    EXPECT_EQ(buffer[0], expected.first);
    EXPECT_EQ(WaitForSingleObject(overlapped.hEvent, 0), WAIT_OBJECT_0);  // ended at once
    DWORD from_record = 0;
    // The record repeats the result of the read itself: a part with more to come is FALSE in both,
    // although its bytes were delivered.
    EXPECT_EQ(GetOverlappedResult(pipe, &overlapped, &from_record, FALSE), done);
    EXPECT_EQ(from_record, expected.bytes);
  }
  // Nothing left: the read waits, and the record says so.
  BYTE buffer[kMessage];
  EXPECT_FALSE(ReadFile(pipe, buffer, kMessage, nullptr, &overlapped));
  EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
  EXPECT_FALSE(HasOverlappedIoCompleted(&overlapped));
  DWORD got = 0;
  EXPECT_FALSE(GetOverlappedResult(pipe, &overlapped, &got, FALSE));
  EXPECT_EQ(GetLastError(), ERROR_IO_INCOMPLETE);
  // The client goes without writing: the read ends with a broken pipe and no bytes.
  CloseHandle(client);
  // TRUE makes this call wait until the pending read has ended, so neither the buffer nor the
  // record is in use when the test returns.
  EXPECT_FALSE(GetOverlappedResult(pipe, &overlapped, &got, TRUE));
  EXPECT_EQ(GetLastError(), ERROR_BROKEN_PIPE);
  EXPECT_EQ(got, 0u);
  CloseHandle(overlapped.hEvent);
  CloseHandle(pipe);
}

TEST(NamedPipes, TransactNeedsMessageReadMode) {
  TempMachine machine;
  HANDLE pipe = MakeServer();
  HANDLE client = OpenClient();
  BYTE reply[kMessage];
  DWORD got = 0;
  std::vector<BYTE> request = Message(1, "doc");
  // Fails because the client handle is still in byte read mode.
  EXPECT_FALSE(TransactNamedPipe(client, request.data(), kMessage, reply, kMessage, &got, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_BAD_PIPE);
  DWORD mode = PIPE_READMODE_MESSAGE | PIPE_NOWAIT;
  // PIPE_NOWAIT is refused even together with a valid read mode; the same call passes below
  // without it.
  EXPECT_FALSE(SetNamedPipeHandleState(client, &mode, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  mode = PIPE_READMODE_MESSAGE;
  EXPECT_TRUE(SetNamedPipeHandleState(client, &mode, nullptr, nullptr));
  // A message the client has not read yet would be taken for the answer.
  DWORD written = 0;
  // The result is ignored because the client is already there, as in the boundaries test.
  ConnectNamedPipe(pipe, nullptr);
  OVERLAPPED overlapped{};
  ASSERT_TRUE(WriteFile(pipe, "stale", 5, &written, &overlapped));
  EXPECT_FALSE(TransactNamedPipe(client, request.data(), kMessage, reply, kMessage, &got, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PIPE_BUSY);
  CloseHandle(client);
  CloseHandle(pipe);
}

TEST(NamedPipes, AByteTypePipeHasNoMessageReadMode) {
  TempMachine machine;
  HANDLE pipe = CreateNamedPipeA(kPipe, PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  struct stat info {};
  ASSERT_EQ(::lstat((machine.Dir() / "pipe" / "DoRizAru").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);  // without a null access list: this account only
  HANDLE client = OpenClient();
  DWORD mode = PIPE_READMODE_MESSAGE;
  EXPECT_FALSE(SetNamedPipeHandleState(client, &mode, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  CloseHandle(client);
  CloseHandle(pipe);
  // Settings this pipe does not offer.
  struct Case {
    DWORD open_mode;
    DWORD pipe_mode;
    DWORD instances;
  };
  // In turn: no direction given, no-wait mode, message reads on a byte-type pipe, and twice more
  // than one instance. The earlier pipe is closed by now, so the name being taken cannot be the
  // cause.
  for (const Case& c :
       {Case{0, PIPE_TYPE_MESSAGE, 1}, Case{PIPE_ACCESS_DUPLEX, PIPE_NOWAIT, 1},
        Case{PIPE_ACCESS_DUPLEX, PIPE_READMODE_MESSAGE, 1}, Case{PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE, 2},
        Case{PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE, PIPE_UNLIMITED_INSTANCES}}) {
    EXPECT_EQ(CreateNamedPipeA(kPipe, c.open_mode, c.pipe_mode, c.instances, 0, 0, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
}

TEST(NamedPipes, ABusyPipeIsWaitedFor) {
  TempMachine machine;
  EXPECT_FALSE(WaitNamedPipeA(kPipe, NMPWAIT_WAIT_FOREVER));  // no server: at once
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // The 150 ms given here is what NMPWAIT_USE_DEFAULT_WAIT stands for further down.
  HANDLE pipe = MakeServer(kPipe, 150);
  EXPECT_TRUE(WaitNamedPipeA(kPipe, NMPWAIT_NOWAIT));
  HANDLE first = OpenClient();
  ASSERT_NE(first, INVALID_HANDLE_VALUE);
  EXPECT_EQ(OpenClient(), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PIPE_BUSY);
  // The default wait is the server's time-out.
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(WaitNamedPipeA(kPipe, NMPWAIT_USE_DEFAULT_WAIT));
  EXPECT_EQ(GetLastError(), ERROR_SEM_TIMEOUT);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
  // A second client waits until the first is let go and the server listens again.
  BOOL waited = FALSE;
  HANDLE second = INVALID_HANDLE_VALUE;
  // The thread writes waited and second by reference, so their final values are checked after the
  // join.
  std::thread client([&] {
    waited = WaitNamedPipeA(kPipe, NMPWAIT_WAIT_FOREVER);
    second = OpenClient();
  });
  ASSERT_FALSE(ConnectNamedPipe(pipe, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PIPE_CONNECTED);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(DisconnectNamedPipe(pipe));
  DWORD written = 0;
  // The first client still holds its handle, but after the disconnect its writes fail with
  // ERROR_NO_DATA.
  EXPECT_FALSE(WriteFile(first, "late", 4, &written, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_NO_DATA);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(second, INVALID_HANDLE_VALUE);  // disconnected is not listening yet
  // Makes the pipe listen again, which wakes the waiting thread, and blocks until that client has
  // opened it. Hence TRUE here, unlike the first connect, where the client was already in.
  EXPECT_TRUE(ConnectNamedPipe(pipe, nullptr));
  client.join();
  EXPECT_TRUE(waited);
  ASSERT_NE(second, INVALID_HANDLE_VALUE);
  CloseHandle(first);
  CloseHandle(second);
  CloseHandle(pipe);
}

TEST(NamedPipes, CallNamedPipeDoesTheWholeExchange) {
  TempMachine machine;
  HANDLE pipe = MakeServer();
  MonitorLikeServer server(pipe, "D:\\FAXES\\Default.ovx");
  std::vector<BYTE> request = Message(1, "Quarterly report");
  BYTE reply[kMessage] = {};
  DWORD got = 0;
  ASSERT_TRUE(
      CallNamedPipeA(kPipe, request.data(), kMessage, reply, kMessage, &got, NMPWAIT_USE_DEFAULT_WAIT));
  EXPECT_EQ(got, kMessage);
  EXPECT_EQ(reply[0], 3);
  EXPECT_EQ(TextOf(reply), "D:\\FAXES\\Default.ovx");
  // A reply larger than the buffer: the rest is dropped with the handle.
  BYTE small[16] = {};
  // The buffer takes the first 16 of the 257 reply bytes, and the call reports FALSE even though
  // those bytes are valid.
  EXPECT_FALSE(CallNamedPipeA(kPipe, request.data(), kMessage, small, sizeof small, &got, 1000));
  EXPECT_EQ(GetLastError(), ERROR_MORE_DATA);
  EXPECT_EQ(got, sizeof small);
  server.Stop();
  CloseHandle(pipe);
  EXPECT_FALSE(CallNamedPipeA(kPipe, request.data(), kMessage, reply, kMessage, &got, 1000));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(NamedPipes, AnOverlappedTransactEndsThroughItsEvent) {
  TempMachine machine;
  HANDLE pipe = MakeServer();
  MonitorLikeServer server(pipe, "C:\\Default.ovx");
  HANDLE client = OpenClient(kPipe, FILE_FLAG_OVERLAPPED);
  DWORD mode = PIPE_READMODE_MESSAGE;
  ASSERT_TRUE(SetNamedPipeHandleState(client, &mode, nullptr, nullptr));
  OVERLAPPED overlapped{};
  // Starts out set on purpose: if the transact did not reset it, the wait below could end before
  // the reply is in.
  overlapped.hEvent = CreateEventA(nullptr, TRUE, TRUE, nullptr);  // reset by the start
  std::vector<BYTE> request = Message(1, "overlapped");
  BYTE reply[kMessage] = {};
  BOOL done = TransactNamedPipe(client, request.data(), kMessage, reply, kMessage, nullptr, &overlapped);
  // The server may answer before the call returns or after it, so both outcomes are accepted.
  EXPECT_TRUE(done || GetLastError() == ERROR_IO_PENDING);
  // A limited wait, so that a lost signal fails the test instead of hanging it.
  EXPECT_EQ(WaitForSingleObject(overlapped.hEvent, 5000), WAIT_OBJECT_0);
  DWORD got = 0;
  EXPECT_TRUE(GetOverlappedResult(client, &overlapped, &got, FALSE));
  EXPECT_EQ(got, kMessage);
  EXPECT_EQ(TextOf(reply), "C:\\Default.ovx");
  CloseHandle(overlapped.hEvent);
  CloseHandle(client);
  server.Stop();
  CloseHandle(pipe);
}

}  // namespace
