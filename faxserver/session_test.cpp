// The client against servers of the test's own that answer garbage, hang, or go away, and the
// pieces a session is made of.
#include "faxserver/session.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "faxserver/error.h"
#include "faxserver/password_file.h"
#include "faxserver/reply.h"
#include "faxserver/server_address.h"
#include "tests/support/platform/temp_machine.h"

namespace faxserver {
namespace {

using namespace std::chrono_literals;

// A listening socket on a free loopback port.
class Listener {
 public:
  Listener() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(fd_, 4);
    socklen_t length = sizeof address;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~Listener() { close(fd_); }
  uint16_t Port() const { return port_; }
  int Accept() const { return accept(fd_, nullptr, nullptr); }

 private:
  int fd_;
  uint16_t port_;
};

// One connection's side of the server: lines read, texts written.
class Peer {
 public:
  explicit Peer(int fd) : fd_(fd) {}
  ~Peer() { Close(); }
  void Write(const std::string& text) { (void)!send(fd_, text.data(), text.size(), MSG_NOSIGNAL); }
  // The next command line, empty when the client went.
  std::string ReadLine() {
    std::string line;
    char c;
    while (recv(fd_, &c, 1, 0) == 1) {
      if (c == '\n') return line;
      if (c != '\r') line += c;
    }
    return line;
  }
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// A server of the test's own on a loopback port: `serve` plays the server's side of one
// connection, and the commands it read are kept.
class FakeServer {
 public:
  explicit FakeServer(std::function<void(Peer&)> serve)
      : thread_([this, serve] {
          Peer peer(listener_.Accept());
          serve(peer);
        }) {}
  ~FakeServer() { thread_.join(); }
  ServerAddress Address() const { return {"127.0.0.1", listener_.Port()}; }

 private:
  Listener listener_;
  std::thread thread_;
};

std::string ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const Error& error) {
    return error.what();
  }
  return "";
}

TEST(SessionTest, GarbageSilenceAndEndsAreOneLineErrors) {
  struct Case {
    const char* name;
    std::function<void(Peer&)> serve;
    const char* error;
  };
  const Case cases[] = {
      {"another protocol", [](Peer& p) { p.Write("SSH-2.0-OpenSSH_9.2\r\n"); },
       "does not speak the fax server's protocol (it answered \"SSH-2.0-OpenSSH_9.2\")"},
      {"binary garbage", [](Peer& p) { p.Write(std::string("\x16\x03\x01\x00\xa5\n", 6)); },
       "does not speak the fax server's protocol"},
      {"silence", [](Peer& p) { p.ReadLine(); }, "stopped answering (nothing for 300 ms)"},
      {"a line without end", [](Peer& p) { p.Write("220 " + std::string(70000, 'x')); }, "line too long"},
      {"gone at once", [](Peer& p) { p.Close(); }, "closed the connection"},
      {"not ready", [](Peer& p) { p.Write("421 Service not available\r\n"); },
       "does not take clients: Service not available"},
  };
  for (const Case& c : cases) {
    FakeServer server(c.serve);
    std::string error = ErrorOf([&] { Session session(server.Address(), 300ms); });
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    EXPECT_NE(error.find("127.0.0.1:"), std::string::npos) << c.name << ": " << error;
  }
}

TEST(SessionTest, ServerGoneMidUploadCreatesNoJob) {
  std::vector<std::string> commands;
  Listener data;
  std::string error;
  {
    FakeServer server([&](Peer& p) {
      p.Write("220-localhost server\r\n  a line between\r\n220 ready.\r\n");
      for (std::string line = p.ReadLine(); !line.empty(); line = p.ReadLine()) {
        commands.push_back(line);
        if (line == "PASV") {
          // Names another host: the client must keep to this one.
          p.Write("227 Entering passive mode (10,9,8,7," + std::to_string(data.Port() / 256) + "," +
                  std::to_string(data.Port() % 256) + ")\r\n");
        } else if (line == "STOT") {
          p.Write("150 FILE: /tmp/doc1.tif (Opening new data connection).\r\n");
          Peer upload(data.Accept());
          return;  // the server dies with the data unread
        } else {
          p.Write("200 OK.\r\n");
        }
      }
    });
    error = ErrorOf([&] {
      Session session(server.Address(), 2s);
      session.Login("anna", [] { return std::string(); });
      session.Send(std::string(8 << 20, 'T'), JobRequest{.number = "5551234", .sender = "anna"});
    });
  }  // the server's commands are all in once it ended
  EXPECT_NE(error.find("did not take the fax"), std::string::npos) << error;
  EXPECT_NE(std::find(commands.begin(), commands.end(), "STOT"), commands.end());
  EXPECT_EQ(std::find(commands.begin(), commands.end(), "JNEW"), commands.end());
}

TEST(SessionTest, TextsThatWouldEndACommandAreRefusedBeforeSending) {
  std::vector<std::string> commands;
  {
    FakeServer server([&](Peer& p) {
      p.Write("220 ready.\r\n");
      for (std::string line = p.ReadLine(); !line.empty(); line = p.ReadLine()) {
        commands.push_back(line);
        p.Write(line.rfind("USER", 0) == 0 ? "331 Password required.\r\n" : "530 Login incorrect.\r\n");
      }
    });
    {
      Session session(server.Address(), 2s);
      EXPECT_NE(
          ErrorOf([&] { session.Login("anna\r\nJKILL", [] { return std::string(); }); }).find("cannot take"),
          std::string::npos);
      std::string error = ErrorOf([&] { session.Login("anna", [] { return std::string("se\ncret"); }); });
      EXPECT_NE(error.find("control character"), std::string::npos) << error;
      EXPECT_EQ(error.find("se"), error.find("server")) << "the password is never shown: " << error;
      error = ErrorOf([&] { session.Login("anna", [] { return std::string("secret"); }); });
      EXPECT_NE(error.find("refused the login of anna: Login incorrect."), std::string::npos) << error;
      EXPECT_EQ(error.find("secret"), std::string::npos);
    }
  }  // the server's commands are all in once it ended
  EXPECT_EQ(commands, (std::vector<std::string>{"USER anna", "USER anna", "PASS secret", "QUIT"}));
}

TEST(ServerAddressTest, HostsAndPorts) {
  struct Case {
    const char* text;
    const char* host;
    uint16_t port;
  };
  for (const Case& c : {Case{"fax", "fax", 4559}, Case{"fax:4600", "fax", 4600}, Case{"[::1]:99", "::1", 99},
                        Case{"[fe80::1]", "fe80::1", 4559}, Case{"10.0.0.2:1", "10.0.0.2", 1}}) {
    ServerAddress address = ParseServerAddress(c.text);
    EXPECT_EQ(address.host, c.host) << c.text;
    EXPECT_EQ(address.port, c.port) << c.text;
  }
  for (const char* bad : {"", ":4559", "fax:", "fax:0", "fax:65536", "fax:45x", "[::1", "[::1]x"})
    EXPECT_NE(ErrorOf([&] { ParseServerAddress(bad); }), "") << bad;
  EXPECT_EQ((ServerAddress{"::1", 4559}.ToString()), "[::1]:4559");
}

TEST(PasswordFileTest, OnlyAFileOfTheOwnersAloneIsTaken) {
  const std::filesystem::path dir = test_support::MakeTempDir("password");
  const std::filesystem::path file = dir / "password";
  std::ofstream(file) << "s3cret\nignored\n";
  chmod(file.c_str(), 0600);
  EXPECT_EQ(ReadPasswordFile(file), "s3cret");
  for (mode_t mode : {0640, 0604, 0620, 0660}) {
    chmod(file.c_str(), mode);
    std::string error = ErrorOf([&] { ReadPasswordFile(file); });
    EXPECT_NE(error.find("others can read or change it"), std::string::npos)
        << std::oct << mode << ": " << error;
    EXPECT_EQ(error.find("s3cret"), std::string::npos);
  }
  std::filesystem::create_symlink(file, dir / "link");
  EXPECT_NE(ErrorOf([&] { ReadPasswordFile(dir / "link"); }), "");
  EXPECT_NE(ErrorOf([&] { ReadPasswordFile(dir); }), "");
  EXPECT_NE(ErrorOf([&] { ReadPasswordFile(dir / "none"); }).find("cannot read"), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace faxserver
