// One session with a HylaFAX server over its client protocol (TCP, FTP-like commands): log in,
// send a fax as a job, follow, list and cancel jobs, list and fetch the faxes it received.
// Every call throws Error with a one-line reason when the server refuses, answers what is not
// its protocol, goes away or stays silent longer than the session's timeout.
//
// The protocol carries everything unencrypted, the password too: use it on a trusted network.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "faxserver/reply.h"
#include "faxserver/server_address.h"
#include "faxserver/socket_stream.h"

namespace faxserver {

// The password, asked for only when the server wants one; it throws Error to give up.
using PasswordSource = std::function<std::string()>;

// A fax to send: a TIFF Class F (Group 3) file, as it is, and what the job says of its pages.
struct JobRequest {
  std::string number;  // as the user dials it; the server's dial rules make it a dial string
  std::string sender;  // the sender's name, as the server's page header shows it
  bool fine = true;    // 196 lines an inch, else 98
  int page_width_mm = 209;
  int page_length_mm = 297;  // of the longest page
  int max_tries = 3;
  int max_dials = 12;
  std::chrono::minutes kill_time{180};  // the server gives up this long after the submission
};

// Where a job is, in the words of the server's states.
enum class JobState { Waiting, Sending, Done, Failed };

struct JobStatus {
  int id = 0;
  JobState state = JobState::Waiting;
  std::string reason;  // the server's status text: why it waits or failed, what it does
  std::string owner;
  std::string number;
  int pages_sent = 0;
  int pages_total = 0;
};

// The word a user reads for a state ("waiting", "sending", "done", "failed").
const char* StateName(JobState state);

struct ReceivedFax {
  std::string file;  // in the server's queue of received faxes
  int pages = 0;
  std::string sender;      // the sending station's identity, when it gave one
  bool receiving = false;  // still coming in
};

class Session {
 public:
  // Connects and reads the server's greeting. `timeout` bounds every wait of the session.
  Session(const ServerAddress& server, std::chrono::milliseconds timeout);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void Login(const std::string& user, const PasswordSource& password);
  // Uploads the TIFF, then makes and submits its job: the job's id. A failed upload leaves no
  // job; a job the server refuses is reported with its reason.
  int Send(const std::string& tiff, const JobRequest& request);
  JobStatus Job(int id);
  // The logged-in user's jobs: those waiting or being sent, then those done or failed.
  std::vector<JobStatus> Jobs();
  // Stops a job that waits or is being sent (it ends failed); removes one that ended.
  enum class Cancelled { Stopped, Removed };
  Cancelled Cancel(int id);
  std::vector<ReceivedFax> Received();
  // The bytes of a received fax (its TIFF).
  std::string Fetch(const std::string& file);

 private:
  Reply ReadReply();
  Reply Command(const std::string& line);
  // A command that must succeed; else Error with `failing` and the server's reason.
  Reply Expect(const std::string& line, const std::string& failing);
  void SetJobParameter(const std::string& name, const std::string& value);
  void SelectJob(int id);
  std::string JobParameter(const std::string& name);
  // A data connection opened for `line` (LIST, RETR, STOT), after the server's preliminary reply.
  std::unique_ptr<SocketStream> OpenData(const std::string& line, const std::string& failing);
  std::string ReadData(const std::string& line, const std::string& failing, size_t limit);
  std::vector<JobStatus> ListJobs(const std::string& queue);

  ServerAddress server_;
  std::chrono::milliseconds timeout_;
  SocketStream control_;
  std::string user_;
};

}  // namespace faxserver
