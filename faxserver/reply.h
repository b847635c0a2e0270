// The fax server's replies: a three-digit code and a text, on one line ("200 Job 2 submitted.")
// or on several, FTP's way ("211-first", ..., "211 last").
#pragma once

#include <functional>
#include <string>

namespace faxserver {

struct Reply {
  int code = 0;
  std::string text;  // of the last line, after its code

  // 2xx: done; 3xx: the server waits for more (a password, the data).
  bool Done() const { return code / 100 == 2; }
  bool Waiting() const { return code / 100 == 3 || code / 100 == 1; }
};

// Reads one reply from the lines `next_line` hands over. Throws Error, naming `server`, when a
// line is not of the protocol (garbage from something that is no fax server).
Reply ReadReply(const std::function<std::string()>& next_line, const std::string& server);

// A text from the server fit for a one-line message: control characters as '?', at most 120
// characters.
std::string Printable(const std::string& text);

}  // namespace faxserver
