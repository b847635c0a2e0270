#include "faxserver/reply.h"

#include "faxserver/error.h"

namespace faxserver {

namespace {

constexpr size_t kShownLength = 120;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The code of a reply line, or -1 for a line that is none: three digits, then the end, a space
// or (a line that others follow) a hyphen.
int CodeOf(const std::string& line, bool* more) {
  if (line.size() < 3 || !IsDigit(line[0]) || !IsDigit(line[1]) || !IsDigit(line[2])) return -1;
  if (line.size() > 3 && line[3] != ' ' && line[3] != '-') return -1;
  *more = line.size() > 3 && line[3] == '-';
  return (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
}

}  // namespace

std::string Printable(const std::string& text) {
  std::string shown;
  for (char c : text.substr(0, kShownLength))
    shown += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
  return text.size() > kShownLength ? shown + "..." : shown;
}

Reply ReadReply(const std::function<std::string()>& next_line, const std::string& server) {
  std::string line = next_line();
  bool more = false;
  Reply reply;
  reply.code = CodeOf(line, &more);
  if (reply.code < 100)
    throw Error(server + " does not speak the fax server's protocol (it answered \"" + Printable(line) +
                "\")");
  // The lines of a reply in several end with the first one's code and a space; lines between
  // may be anything.
  while (more) {
    line = next_line();
    bool next_more = true;
    more = CodeOf(line, &next_more) != reply.code || next_more;
  }
  reply.text = line.size() > 4 ? line.substr(4) : "";
  return reply;
}

}  // namespace faxserver
