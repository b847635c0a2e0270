#include "ipp/job_table.h"

#include "ipp/job_message.h"

namespace ipp {

namespace {

std::string TextOf(const char* text) { return text ? text : ""; }

void ReadRow(pappl_job_t* job, void* data) {
  static_cast<std::vector<JobRow>*>(data)->push_back(
      JobRow{papplJobGetID(job), TextOf(papplJobGetName(job)), TextOf(papplJobGetUsername(job)),
             papplJobGetState(job), JobMessage(job), papplJobGetImpressionsCompleted(job)});
}

bool Prints(ipp_jstate_t state) { return state == IPP_JSTATE_PROCESSING || state == IPP_JSTATE_STOPPED; }

int CountOf(const JobTable& table, bool (*counted)(ipp_jstate_t)) {
  int count = 0;
  for (const JobRow& job : table.jobs) count += counted(job.state);
  return count;
}

}  // namespace

JobTable ReadJobTable(pappl_printer_t* printer) {
  JobTable table;
  table.stopped = papplPrinterGetState(printer) == IPP_PSTATE_STOPPED;
  table.offline = papplPrinterGetReasons(printer) & PAPPL_PREASON_OFFLINE;
  papplPrinterIterateAllJobs(printer, ReadRow, &table.jobs, 1, 0);
  return table;
}

std::string StatusText(const JobTable& table) {
  const int printing = CountOf(table, Prints);
  std::string text = table.stopped ? "Stopped" : printing > 0 ? "Printing" : "Idle";
  if (table.offline) text += ", offline";
  std::string counts;
  const auto count = [&](int number, const char* what) {
    if (number == 0) return;
    counts += (counts.empty() ? "" : ", ") + std::to_string(number) + " " + what;
  };
  count(printing, "printing");
  count(CountOf(table, [](ipp_jstate_t state) { return state == IPP_JSTATE_PENDING; }), "waiting");
  count(CountOf(table, [](ipp_jstate_t state) { return state == IPP_JSTATE_HELD; }), "held");
  return text + ": " + (counts.empty() ? "no jobs waiting" : counts) + ".";
}

const char* JobStateText(ipp_jstate_t state) {
  switch (state) {
    case IPP_JSTATE_PENDING:
      return "waiting";
    case IPP_JSTATE_HELD:
      return "held";
    case IPP_JSTATE_PROCESSING:
      return "printing";
    case IPP_JSTATE_STOPPED:
      return "stopped";
    case IPP_JSTATE_CANCELED:
      return "cancelled";
    case IPP_JSTATE_ABORTED:
      return "aborted";
    case IPP_JSTATE_COMPLETED:
      break;
  }
  return "completed";
}

}  // namespace ipp
