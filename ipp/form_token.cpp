#include "ipp/form_token.h"

#include <gnutls/crypto.h>
#include <pappl/pappl.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ipp {

namespace {

constexpr size_t kTimeDigits = 8;
constexpr size_t kSignatureBytes = 28;  // of SHA-256's 32, so that the token has PAPPL's length
constexpr size_t kTokenSize = kTimeDigits + 2 * kSignatureBytes;
static_assert(kTokenSize == 64);

std::string Hex(const uint8_t* bytes, size_t size) {
  std::string hex;
  char digits[3];
  for (size_t i = 0; i < size; ++i) {
    std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
    hex += digits;
  }
  return hex;
}

// The time a token names, false when its first characters are no time.
bool TimeOf(const std::string& token, uint32_t* made) {
  *made = 0;
  for (size_t i = 0; i < kTimeDigits; ++i) {
    const char c = token[i];
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return false;
    *made = *made << 4 | static_cast<uint32_t>(digit);
  }
  return true;
}

// Compares the whole of both, so that the time taken tells nothing of where they differ.
bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char differ = 0;
  for (size_t i = 0; i < a.size(); ++i) differ |= static_cast<unsigned char>(a[i] ^ b[i]);
  return differ == 0;
}

// The key of this run: tokens of an earlier run are not taken.
const std::vector<uint8_t>& RunKey() {
  static const std::vector<uint8_t> key = [] {
    std::vector<uint8_t> made(32);
    // Without the system's random source there is nothing to sign with that others cannot guess.
    if (gnutls_rnd(GNUTLS_RND_KEY, made.data(), made.size()) != 0) std::abort();
    return made;
  }();
  return key;
}

uint32_t Now() {
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

// Who the client is: the user PAPPL's authentication named, or over the domain socket (where
// PAPPL asks no one) the user the socket's peer runs as.
std::string UserOf(pappl_client_t* client) {
  http_t* http = papplClientGetHTTP(client);
  if (httpAddrFamily(httpGetAddress(http)) == AF_LOCAL) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(httpGetFd(http), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return "";
    return "uid " + std::to_string(peer.uid);
  }
  const char* user = papplClientGetUsername(client);
  return user ? user : "";
}

}  // namespace

std::string MakeFormToken(const std::vector<uint8_t>& key, const std::string& user, uint32_t made) {
  char time[kTimeDigits + 1];
  std::snprintf(time, sizeof time, "%08x", made);
  const std::string signed_text = std::string(time) + ":" + user;
  uint8_t signature[32];
  gnutls_hmac_fast(GNUTLS_MAC_SHA256, key.data(), key.size(), signed_text.data(), signed_text.size(),
                   signature);
  return time + Hex(signature, kSignatureBytes);
}

bool IsValidFormToken(const std::vector<uint8_t>& key, const std::string& user, uint32_t now,
                      const std::string& token) {
  uint32_t made = 0;
  if (token.size() != kTokenSize || !TimeOf(token, &made)) return false;
  if (made > now || now - made > kFormTokenLifetime.count()) return false;
  return SameText(token, MakeFormToken(key, user, made));
}

}  // namespace ipp

extern "C" char* papplClientGetCSRFToken(pappl_client_t* client, char* buffer, size_t bufsize) {
  if (!client || !buffer || bufsize < 65) {
    if (buffer && bufsize > 0) *buffer = '\0';
    return nullptr;
  }
  const std::string token = ipp::MakeFormToken(ipp::RunKey(), ipp::UserOf(client), ipp::Now());
  std::memcpy(buffer, token.c_str(), token.size() + 1);
  return buffer;
}

extern "C" bool papplClientIsValidForm(pappl_client_t* client, int num_form, cups_option_t* form) {
  const char* token = cupsGetOption("session", num_form, form);
  return client && token && ipp::IsValidFormToken(ipp::RunKey(), ipp::UserOf(client), ipp::Now(), token);
}
