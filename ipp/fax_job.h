// One job's document on the machine's fax printer, printed as ovxprint prints: through GDI and
// the fax driver, handed over to the client when it ends. A job takes its place in the fax
// printer's line when it is made (its document may be rendered meanwhile) and holds the fax
// printer from Open to Finish; cancelling the job aborts its document, and so does the printer
// application's stop (ipp/stopped_jobs.h), which fails the job.
#pragma once

#include <pappl/pappl.h>

#include <memory>
#include <string>

#include "ipp/fax_printer_line.h"
#include "printing/fax_document.h"

namespace ipp {

class FaxJob {
 public:
  explicit FaxJob(pappl_job_t* job) : job_(job), place_(papplJobGetID(job)) {}
  ~FaxJob();
  FaxJob(const FaxJob&) = delete;
  FaxJob& operator=(const FaxJob&) = delete;

  // Waits for the job's turn, while the printer is paused and while the machine has no fax
  // printer (the printer shows it meanwhile), takes the fax printer and opens the document for the settings
  // (once: again, it only tells). False when the job fails or is cancelled.
  bool Open(const printing::DocumentSettings& settings);
  // The job's name, as its document is called.
  std::string Name() const;
  // The page as the device prints it (after Open).
  printing::PageGeometry Geometry() const { return document_->Geometry(); }
  // Starts the document under the job's name.
  bool Start();
  // Prints one page; false once the job failed or was cancelled.
  bool Print(const printing::PrintPage& page);
  // The job fails for a reason of its own (its document cannot be rendered, ...); a cancelled
  // job ends cancelled all the same.
  void Fail(const std::string& reason);
  // Ends the document: the fax is written and handed over, or after a failure or a cancel the
  // document is aborted and leaves no fax. True when the job did not fail; its message says how
  // it ended.
  bool Finish();

 private:
  // Whether the job is to end now: it was cancelled or failed, or fails as the printer
  // application stops.
  bool Ends();
  bool WaitForFaxPrinter();

  pappl_job_t* job_;
  FaxPrinterPlace place_;
  std::unique_ptr<printing::FaxDocument> document_;
  std::string failure_;
  int pages_ = 0;
};

}  // namespace ipp
