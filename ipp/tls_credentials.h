// The certificate and key the printer application offers over TLS (ipps, https) when it listens
// beyond the loopback address: the pair given, or a self-signed one that CUPS makes for the host
// name on the first run and that is kept for the next ones, so that a client that trusts it
// keeps trusting it. CUPS finds the pair by the host name in a folder of its own.
#pragma once

#include <string>

struct TlsSettings {
  std::string folder;       // where the pair is kept, closed to others
  std::string certificate;  // a PEM certificate given; empty: one is made
  std::string key;          // its PEM private key
};

// Makes the printer application offer the pair for the host name; false with a one-line reason
// when the folder or the files given cannot be used.
bool UseTlsCredentials(const TlsSettings& tls, const std::string& host_name, std::string* error);
// The certificate that clients are to trust.
std::string CertificateFile(const TlsSettings& tls, const std::string& host_name);
