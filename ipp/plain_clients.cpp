// Beyond the loopback address the printer application serves TLS alone: PAPPL offers ipps and
// https on the port of ipp and http and would serve a client in the clear as well. So this takes
// the place of PAPPL's function that serves one connection (the program exports it, see
// CMakeLists.txt). A connection from the computer itself (loopback, the domain socket) is PAPPL's
// as it is, so that CUPS' backend there still prints over ipp; one from beyond that starts with a
// TLS handshake too. One from beyond that starts in the clear is served only when its first
// request turns it into TLS in place (what CUPS' clients do when told 426); any other gets 426
// Upgrade Required (a web page: a redirect to https) and is closed.
#include <dlfcn.h>
#include <pappl/pappl.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "ipp/tls_upgrade.h"

// PAPPL's own parts of serving a connection.
extern "C" bool _papplClientProcessHTTP(pappl_client_t* client);
extern "C" void _papplClientCleanTempFiles(pappl_client_t* client);
extern "C" void _papplClientDelete(pappl_client_t* client);

namespace ipp {

namespace {

// As long as PAPPL waits for a request.
constexpr auto kRequestWithin = std::chrono::seconds(30);
// More than any request line and fields a client sends.
constexpr size_t kMostHead = 16384;
constexpr int kWaitMs = 30000;
constexpr auto kMoreHeadLook = std::chrono::milliseconds(10);
constexpr auto kDrainFor = std::chrono::seconds(2);
constexpr int kDrainLookMs = 500;

bool MayTalkPlainly(http_t* http) {
  http_addr_t* peer = httpGetAddress(http);
  return httpAddrFamily(peer) == AF_LOCAL || httpAddrLocalhost(peer);
}

// PAPPL's own test: a TLS handshake starts with no letter of an HTTP method.
bool StartsWithTls(const std::string& head) {
  return !head.empty() && (head[0] == '\0' || !std::strchr("DGHOPT", head[0]));
}

// The start of the connection's first bytes (nothing taken from them): a TLS handshake's, or a
// plain request's head as far as it came in time; empty when nothing came.
std::string PeekHead(int fd) {
  const auto deadline = std::chrono::steady_clock::now() + kRequestWithin;
  std::string head(kMostHead, '\0');
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd wait{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) <= 0) return "";
    const ssize_t got = recv(fd, head.data(), head.size(), MSG_PEEK | MSG_DONTWAIT);
    if (got <= 0) return "";
    const std::string seen = head.substr(0, static_cast<size_t>(got));
    if (StartsWithTls(seen) || seen.size() == head.size() || seen.find("\r\n\r\n") != std::string::npos ||
        std::chrono::steady_clock::now() >= deadline)
      return seen;
    // The rest of the head is on its way; peeked bytes keep the socket readable meanwhile.
    std::this_thread::sleep_for(kMoreHeadLook);
  }
}

// Reads the plain request and answers that it must come over TLS.
void RefusePlain(http_t* http) {
  char uri[1024];
  const http_state_t method = httpReadRequest(http, uri, sizeof uri);
  if (method == HTTP_STATE_ERROR || method == HTTP_STATE_WAITING) return;
  http_status_t fields;
  while ((fields = httpUpdate(http)) == HTTP_STATUS_CONTINUE) {
  }
  if (fields != HTTP_STATUS_OK) return;
  const std::string host = httpGetField(http, HTTP_FIELD_HOST);
  const std::string message = "Beyond the computer itself this printer serves TLS alone: use ipps://" + host +
                              "/ipp/print or https://" + host + "/\n";
  httpClearFields(http);
  http_status_t status = HTTP_STATUS_UPGRADE_REQUIRED;
  if (method == HTTP_STATE_GET || method == HTTP_STATE_HEAD) {
    status = HTTP_STATUS_MOVED_PERMANENTLY;
    httpSetField(http, HTTP_FIELD_LOCATION, ("https://" + host + uri).c_str());
  } else {
    httpSetField(http, HTTP_FIELD_UPGRADE, "TLS/1.2,TLS/1.1,TLS/1.0");
    httpSetField(http, HTTP_FIELD_CONNECTION, "Upgrade");
  }
  httpSetField(http, HTTP_FIELD_CONTENT_TYPE, "text/plain");
  httpSetLength(http, message.size());
  if (httpWriteResponse(http, status) == 0 && method != HTTP_STATE_HEAD) {
    httpWrite2(http, message.data(), message.size());
  }
  httpFlushWrite(http);
  // A client still sending its document would lose the answer to the reset of a close: what it
  // sends is read for a moment, not for as long as it likes.
  shutdown(httpGetFd(http), SHUT_WR);
  const auto deadline = std::chrono::steady_clock::now() + kDrainFor;
  char rest[4096];
  pollfd more{httpGetFd(http), POLLIN, 0};
  while (std::chrono::steady_clock::now() < deadline && poll(&more, 1, kDrainLookMs) > 0 &&
         recv(httpGetFd(http), rest, sizeof rest, 0) > 0) {
  }
}

// PAPPL's loop over the requests of a connection it encrypted in place.
void ServeUpgraded(pappl_client_t* client) {
  http_t* http = papplClientGetHTTP(client);
  if (!_papplClientProcessHTTP(client) || !httpIsEncrypted(http)) return;
  _papplClientCleanTempFiles(client);
  while (httpWait(http, kWaitMs) && _papplClientProcessHTTP(client)) _papplClientCleanTempFiles(client);
}

}  // namespace

}  // namespace ipp

extern "C" void* _papplClientRun(pappl_client_t* client) {
  using Run = void* (*)(pappl_client_t*);
  static const Run pappls = reinterpret_cast<Run>(dlsym(RTLD_NEXT, "_papplClientRun"));
  http_t* http = papplClientGetHTTP(client);
  // Without TLS it listens on the loopback address alone.
  const bool tls = !(papplSystemGetOptions(papplClientGetSystem(client)) & PAPPL_SOPTIONS_NO_TLS);
  if (!tls || ipp::MayTalkPlainly(http)) return pappls(client);
  const std::string head = ipp::PeekHead(httpGetFd(http));
  if (ipp::StartsWithTls(head)) return pappls(client);
  if (ipp::AsksForTls(head)) {
    ipp::ServeUpgraded(client);
  } else if (!head.empty()) {
    ipp::RefusePlain(http);
  }
  _papplClientDelete(client);
  return nullptr;
}
