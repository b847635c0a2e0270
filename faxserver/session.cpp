#include "faxserver/session.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "faxserver/error.h"

namespace faxserver {

namespace {

constexpr size_t kLineLimit = 64 * 1024;
constexpr size_t kListLimit = 16u << 20;
constexpr size_t kFaxLimit = 512u << 20;

// No line break or other control character, which would end the command and start another.
bool OneLine(const std::string& text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  }
  return true;
}

// A text the protocol carries in one quoted word: one line, no quote or backslash.
std::string Quoted(const std::string& what, const std::string& text) {
  if (!OneLine(text) || text.find_first_of("\"\\") != std::string::npos)
    throw Error(what + " \"" + Printable(text) + "\" holds a character the fax server cannot take");
  return "\"" + text + "\"";
}

// A text the protocol carries as one bare word: none of the above, and no space.
std::string Word(const std::string& what, const std::string& text) {
  Quoted(what, text);
  if (text.empty() || text.find(' ') != std::string::npos)
    throw Error(what + " \"" + Printable(text) + "\" is not one word");
  return text;
}

int ToInt(const std::string& text, int fallback = 0) {
  size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return fallback;
  int value = fallback;
  std::from_chars(text.data() + start, text.data() + text.size(), value);
  return value;
}

std::string Trimmed(const std::string& text) {
  size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return "";
  return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

// "n:N" of pages or dials.
void ParseCount(const std::string& text, int* done, int* total) {
  std::string trimmed = Trimmed(text);
  size_t colon = trimmed.find(':');
  *done = ToInt(trimmed.substr(0, colon));
  *total = colon == std::string::npos ? 0 : ToInt(trimmed.substr(colon + 1));
}

// The first `count` fields of a line split at '|', the rest of the line as the last one.
std::vector<std::string> Fields(const std::string& line, size_t count) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (fields.size() + 1 < count) {
    size_t bar = line.find('|', start);
    if (bar == std::string::npos) break;
    fields.push_back(line.substr(start, bar - start));
    start = bar + 1;
  }
  fields.push_back(line.substr(start));
  return fields;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

JobState StateOfWord(const std::string& word) {
  if (word == "DONE") return JobState::Done;
  if (word == "FAILED") return JobState::Failed;
  if (word == "ACTIVE") return JobState::Sending;
  return JobState::Waiting;
}

// The one-letter states of a job listing.
JobState StateOfLetter(const std::string& letter) {
  if (letter == "D") return JobState::Done;
  if (letter == "F") return JobState::Failed;
  if (letter == "R") return JobState::Sending;
  return JobState::Waiting;
}

// The server's file named in a reply: "... (FILE: /tmp/doc1.tif)." or "FILE: /tmp/doc1.tif (...".
std::string FileNamed(const std::string& text) {
  size_t at = text.find("FILE: ");
  if (at == std::string::npos) return "";
  at += 6;
  size_t end = text.find_first_of(" )", at);
  return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// "DDHHMM" of a time span, as the kill time takes it.
std::string DaysHoursMinutes(std::chrono::minutes span) {
  const int minutes = static_cast<int>(std::min<long>(span.count(), 99 * 24 * 60));
  char text[32];
  std::snprintf(text, sizeof text, "%02d%02d%02d", minutes / (24 * 60), minutes / 60 % 24, minutes % 60);
  return text;
}

constexpr const char* kJobFormat = "\"%j|%a|%o|%P|%e|%s\"";
constexpr const char* kReceivedFormat = "\"%f|%p|%z|%s\"";

}  // namespace

const char* StateName(JobState state) {
  switch (state) {
    case JobState::Waiting:
      return "waiting";
    case JobState::Sending:
      return "sending";
    case JobState::Done:
      return "done";
    case JobState::Failed:
      return "failed";
  }
  return "";
}

Session::Session(const ServerAddress& server, std::chrono::milliseconds timeout)
    : server_(server), timeout_(timeout), control_(server, timeout) {
  Reply greeting = ReadReply();
  if (greeting.code != 220)
    throw Error("the fax server " + server_.ToString() +
                " does not take clients: " + Printable(greeting.text));
}

Session::~Session() {
  try {
    control_.Write("QUIT\r\n");
  } catch (const Error&) {
    // The server went first: nothing to say goodbye to.
  }
}

Reply Session::ReadReply() {
  return faxserver::ReadReply([this] { return control_.ReadLine(kLineLimit); },
                              "the fax server " + server_.ToString());
}

Reply Session::Command(const std::string& line) {
  control_.Write(line + "\r\n");
  return ReadReply();
}

Reply Session::Expect(const std::string& line, const std::string& failing) {
  Reply reply = Command(line);
  if (!reply.Done()) throw Error(failing + ": " + Printable(reply.text));
  return reply;
}

void Session::Login(const std::string& user, const PasswordSource& password) {
  const std::string refused = "the fax server " + server_.ToString() + " refused the login of " + user;
  Reply reply = Command("USER " + Word("the user name", user));
  if (reply.code == 331) {
    // The password is never shown, not even in the error about it.
    const std::string secret = password();
    if (!OneLine(secret))
      throw Error(refused + ": the password holds a line break or another control character");
    reply = Command("PASS " + secret);
  }
  if (!reply.Done()) throw Error(refused + ": " + Printable(reply.text));
  user_ = user;
}

std::unique_ptr<SocketStream> Session::OpenData(const std::string& line, const std::string& failing) {
  Reply passive = Expect("PASV", failing);
  // "Entering passive mode (h1,h2,h3,h4,p1,p2)": only the port is taken; the data goes to the
  // host of this connection, never to another one the server names.
  size_t open = passive.text.find('('), close = passive.text.find(')');
  std::vector<std::string> numbers;
  if (open != std::string::npos && close != std::string::npos && close > open) {
    std::string inside = passive.text.substr(open + 1, close - open - 1);
    for (size_t start = 0;;) {
      size_t comma = inside.find(',', start);
      numbers.push_back(inside.substr(start, comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  const int high = numbers.size() == 6 ? ToInt(numbers[4], -1) : -1;
  const int low = numbers.size() == 6 ? ToInt(numbers[5], -1) : -1;
  if (high < 0 || high > 255 || low < 0 || low > 255 || high * 256 + low == 0)
    throw Error(failing + ": the fax server named no data port (\"" + Printable(passive.text) + "\")");
  auto data = std::make_unique<SocketStream>(
      ServerAddress{control_.PeerHost(), static_cast<uint16_t>(high * 256 + low)}, timeout_);
  Reply opened = Command(line);
  if (!opened.Waiting()) throw Error(failing + ": " + Printable(opened.text));
  return data;
}

std::string Session::ReadData(const std::string& line, const std::string& failing, size_t limit) {
  std::string bytes = OpenData(line, failing)->ReadToEnd(limit);
  Reply done = ReadReply();
  if (!done.Done()) throw Error(failing + ": " + Printable(done.text));
  return bytes;
}

int Session::Send(const std::string& tiff, const JobRequest& request) {
  if (request.number.empty()) throw Error("no number to send the fax to");
  const std::string number = Quoted("the number", request.number);
  const std::string sender = Quoted("the sender", request.sender);
  const std::string uploading = "the fax server " + server_.ToString() + " did not take the fax";
  Expect("TYPE I", uploading);
  Expect("MODE S", uploading);
  Expect("STRU F", uploading);
  Expect("FORM TIFF", uploading);
  Reply stored;
  try {
    {
      std::unique_ptr<SocketStream> data = OpenData("STOT", uploading);
      data->Write(tiff);
      data->FinishWriting();
    }
    stored = ReadReply();
  } catch (const Error& error) {
    throw Error(uploading + " (" + error.what() + ")");
  }
  if (!stored.Done()) throw Error(uploading + ": " + Printable(stored.text));
  const std::string document = FileNamed(stored.text);
  if (document.empty())
    throw Error(uploading + ": it named no file for it (\"" + Printable(stored.text) + "\")");

  const std::string creating = "the fax server " + server_.ToString() + " did not make a job of the fax";
  Reply created = Expect("JNEW", creating);
  size_t at = created.text.find("jobid:");
  const int id = at == std::string::npos ? 0 : ToInt(created.text.substr(at + 6));
  if (id <= 0) throw Error(creating + ": it named no job (\"" + Printable(created.text) + "\")");
  SetJobParameter("FROMUSER", sender);
  SetJobParameter("DIALSTRING", number);
  SetJobParameter("NOTIFY", "\"none\"");
  SetJobParameter("VRES", request.fine ? "196" : "98");
  SetJobParameter("PAGEWIDTH", std::to_string(request.page_width_mm));
  SetJobParameter("PAGELENGTH", std::to_string(request.page_length_mm));
  SetJobParameter("MAXTRIES", std::to_string(request.max_tries));
  SetJobParameter("MAXDIALS", std::to_string(request.max_dials));
  SetJobParameter("LASTTIME", DaysHoursMinutes(request.kill_time));
  SetJobParameter("DOCUMENT", document);
  Reply submitted = Command("JSUBM");
  if (submitted.Done()) return id;
  // A job the scheduler refused (a number its dial rules reject, ...) ends failed at once, its
  // status saying why.
  std::string reason = Printable(submitted.text);
  try {
    if (JobStatus refused = Job(id); !refused.reason.empty()) reason = refused.reason;
  } catch (const Error&) {
    // The refusal's own text stands.
  }
  throw Error("the fax server " + server_.ToString() + " refused the fax to " + request.number + ": " +
              reason);
}

void Session::SetJobParameter(const std::string& name, const std::string& value) {
  Expect("JPARM " + name + " " + value,
         "the fax server " + server_.ToString() + " refused the job's " + name);
}

void Session::SelectJob(int id) {
  Reply selected = Command("JOB " + std::to_string(id));
  if (!selected.Done())
    throw Error("the fax server " + server_.ToString() + " has no job " + std::to_string(id) + ": " +
                Printable(selected.text));
}

std::string Session::JobParameter(const std::string& name) {
  return Trimmed(Expect("JPARM " + name, "the fax server " + server_.ToString() + " told no " + name).text);
}

JobStatus Session::Job(int id) {
  SelectJob(id);
  JobStatus status;
  status.id = id;
  status.state = StateOfWord(JobParameter("STATE"));
  status.reason = Printable(JobParameter("STATUS"));
  status.owner = JobParameter("OWNER");
  status.number = JobParameter("EXTERNAL");
  status.pages_sent = ToInt(JobParameter("NPAGES"));
  status.pages_total = ToInt(JobParameter("TOTPAGES"));
  return status;
}

std::vector<JobStatus> Session::ListJobs(const std::string& queue) {
  std::vector<JobStatus> jobs;
  const std::string failing = "the fax server " + server_.ToString() + " listed no jobs";
  for (const std::string& line : Lines(ReadData("LIST " + queue, failing, kListLimit))) {
    std::vector<std::string> fields = Fields(line, 6);
    if (fields.size() != 6) throw Error(failing + ": it sent \"" + Printable(line) + "\"");
    JobStatus job;
    job.id = ToInt(fields[0]);
    job.state = StateOfLetter(Trimmed(fields[1]));
    job.owner = Trimmed(fields[2]);
    ParseCount(fields[3], &job.pages_sent, &job.pages_total);
    job.number = Trimmed(fields[4]);
    job.reason = Printable(Trimmed(fields[5]));
    if (job.owner == user_) jobs.push_back(job);
  }
  return jobs;
}

std::vector<JobStatus> Session::Jobs() {
  Expect(std::string("JOBFMT ") + kJobFormat, "the fax server " + server_.ToString() + " listed no jobs");
  std::vector<JobStatus> jobs = ListJobs("sendq");
  std::vector<JobStatus> ended = ListJobs("doneq");
  jobs.insert(jobs.end(), ended.begin(), ended.end());
  return jobs;
}

Session::Cancelled Session::Cancel(int id) {
  SelectJob(id);
  const std::string failing =
      "the fax server " + server_.ToString() + " did not cancel job " + std::to_string(id);
  JobState state = StateOfWord(JobParameter("STATE"));
  if (state == JobState::Done || state == JobState::Failed) {
    Expect("JDELE", failing);
    return Cancelled::Removed;
  }
  Expect("JKILL", failing);
  return Cancelled::Stopped;
}

std::vector<ReceivedFax> Session::Received() {
  const std::string failing = "the fax server " + server_.ToString() + " listed no received faxes";
  Expect(std::string("RCVFMT ") + kReceivedFormat, failing);
  std::vector<ReceivedFax> faxes;
  for (const std::string& line : Lines(ReadData("LIST recvq", failing, kListLimit))) {
    std::vector<std::string> fields = Fields(line, 4);
    if (fields.size() != 4) throw Error(failing + ": it sent \"" + Printable(line) + "\"");
    ReceivedFax fax;
    fax.file = Trimmed(fields[0]);
    fax.pages = ToInt(fields[1]);
    fax.receiving = Trimmed(fields[2]) == "*";
    fax.sender = Printable(Trimmed(fields[3]));
    // A name is one file of the queue: nothing that leads out of it.
    if (fax.file.empty() || fax.file.find('/') != std::string::npos || fax.file[0] == '.') continue;
    faxes.push_back(fax);
  }
  return faxes;
}

std::string Session::Fetch(const std::string& file) {
  const std::string failing = "the fax server " + server_.ToString() + " did not hand over " + file;
  Expect("TYPE I", failing);
  return ReadData("RETR recvq/" + Word("the file name", file), failing, kFaxLimit);
}

}  // namespace faxserver
