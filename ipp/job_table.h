// The printer's jobs as the web pages show them, all read at one moment, so that the printer's
// status and the list of its jobs never disagree: "Printing" only beside a job that prints, the
// jobs waiting and held counted from the same jobs the list shows.
#pragma once

#include <pappl/pappl.h>

#include <string>
#include <vector>

namespace ipp {

struct JobRow {
  int id = 0;
  std::string name;
  std::string owner;
  ipp_jstate_t state = IPP_JSTATE_PENDING;
  std::string message;  // job-state-message: how it goes or how it ended
  int pages = 0;        // printed so far
};

struct JobTable {
  bool stopped = false;      // paused by an administrator
  bool offline = false;      // no fax printer on the machine
  std::vector<JobRow> jobs;  // newest first
};

// The printer and every job it holds, now.
JobTable ReadJobTable(pappl_printer_t* printer);
// The printer's status in one line: "Printing: 1 printing, 2 waiting, 1 held."
std::string StatusText(const JobTable& table);
// A job's state in a word: "waiting", "held", "printing", "completed" ...
const char* JobStateText(ipp_jstate_t state);

}  // namespace ipp
