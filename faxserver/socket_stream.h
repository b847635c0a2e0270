// A TCP connection whose every wait is bounded: connecting, each read and each write give up
// with Error after the timeout, so a server that stops answering never hangs its client.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "faxserver/server_address.h"

namespace faxserver {

class SocketStream {
 public:
  // Connects to `address` (any of its host's addresses, in turn). `timeout` bounds every wait.
  SocketStream(const ServerAddress& address, std::chrono::milliseconds timeout);
  ~SocketStream();
  SocketStream(const SocketStream&) = delete;
  SocketStream& operator=(const SocketStream&) = delete;

  // The next line without its CR LF (or LF); Error when the peer closes first or the line
  // exceeds `limit` bytes.
  std::string ReadLine(size_t limit);
  // Everything until the peer closes; Error beyond `limit` bytes.
  std::string ReadToEnd(size_t limit);
  void Write(const std::string& bytes);
  // Tells the peer that nothing more comes (the end of an upload).
  void FinishWriting();
  // The numeric address of the peer's host, as connected.
  const std::string& PeerHost() const { return peer_host_; }

 private:
  // Waits until the socket can be read (`events` POLLIN) or written (POLLOUT).
  void Wait(short events, const char* doing);
  // Fills the buffer with more bytes; false at the peer's end.
  bool Fill();

  ServerAddress address_;
  std::chrono::milliseconds timeout_;
  int fd_ = -1;
  std::string peer_host_;
  std::string buffer_;  // bytes read and not yet taken
};

}  // namespace faxserver
