#include "ipp/fax_job.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "ipp/fax_printer_status.h"
#include "ipp/fax_recipient.h"
#include "ipp/job_faxes.h"
#include "ipp/printer_pause.h"
#include "ipp/stopped_jobs.h"
#include "platform/win/files/code_page.h"

namespace ipp {

namespace {

// Where a handed-over fax is: the client's file, which the next document replaces.
constexpr const char* kHandedOverFax = "C:\\Default.ovx";

// The job whose document is on the fax printer: GDI's abort procedure has no room for it.
std::atomic<pappl_job_t*> printing_job = nullptr;

BOOL AbortProc(HDC, int) {
  pappl_job_t* job = printing_job;
  return job && (papplJobIsCanceled(job) || PrintingStops()) ? FALSE : TRUE;
}

// A paused printer sends no fax: its jobs wait, rendered ahead as far as they may be, until it
// resumes.
bool UnpausedFor(pappl_job_t* job, std::string* reason) {
  if (!PausedFor(job)) return true;
  *reason = "the printer is paused";
  return false;
}

}  // namespace

FaxJob::~FaxJob() {
  document_.reset();  // aborts a document left started
  printing_job = nullptr;
}

std::string FaxJob::Name() const {
  const char* name = papplJobGetName(job_);
  return name ? name : "";
}

bool FaxJob::Ends() {
  if (PrintingStops()) Fail(kStoppedWhilePrinting);
  return papplJobIsCanceled(job_) || !failure_.empty();
}

bool FaxJob::WaitForFaxPrinter() {
  pappl_printer_t* printer = papplJobGetPrinter(job_);
  std::string reason;
  while (!UnpausedFor(job_, &reason) || !UpdateFaxPrinterState(printer, &reason)) {
    if (Ends()) return false;
    papplJobSetMessage(job_, "waiting: %s", reason.c_str());
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  return true;
}

bool FaxJob::Open(const printing::DocumentSettings& settings) {
  if (document_ || !failure_.empty()) return document_ != nullptr;
  if (Ends() || !place_.Take([this] { return Ends(); }) || !WaitForFaxPrinter()) return false;
  printing_job = job_;
  std::string error;
  document_ = printing::FaxDocument::Open(settings, &error);
  if (!document_) Fail(error);
  return document_ != nullptr;
}

bool FaxJob::Start() {
  std::string error;
  // The spooler's names are ANSI.
  if (!document_->Start(win::Utf8ToAnsi(Name()), AbortProc, &error)) Fail(error);
  // Fail records nothing for a cancelled job, so this can be true although the document did not
  // start; Print then refuses the page.
  return failure_.empty();
}

bool FaxJob::Print(const printing::PrintPage& page) {
  if (!document_ || Ends()) return false;
  std::string error;
  if (!document_->Print(page, &error)) {
    Fail(error);
    return false;
  }
  ++pages_;
  return true;
}

void FaxJob::Fail(const std::string& reason) {
  // The first reason wins: when Print has failed, the renderer's more general message that follows
  // is ignored.
  if (failure_.empty() && !papplJobIsCanceled(job_)) failure_ = reason;
}

bool FaxJob::Finish() {
  std::string error;
  if (document_ && !Ends()) {
    if (!document_->End(&error)) Fail(error);
    // Without a client too: the fax was written all the same.
    KeepJobFax(job_);
    RemoveFaxesOfForgottenJobs(papplJobGetPrinter(job_));
  }
  const bool handed_over = document_ && failure_.empty() && !papplJobIsCanceled(job_);
  document_.reset();
  // Sent on while the turn is still held, so that no other fax takes the client's file first.
  std::string server_job;
  if (const std::string number = ipp::FaxNumberOf(job_); handed_over && !number.empty()) {
    std::string reason;
    server_job = ipp::SendThroughFaxServer(kHandedOverFax, number, &reason);
    if (server_job.empty()) Fail("not sent to " + number + ": " + reason);
  }
  printing_job = nullptr;
  place_.Leave();
  if (!failure_.empty()) {
    papplJobSetMessage(job_, "%s", failure_.c_str());
  } else if (!papplJobIsCanceled(job_)) {
    papplJobSetMessage(job_, "%d page%s printed to the fax printer%s", pages_, pages_ == 1 ? "" : "s",
                       server_job.empty() ? "" : (", sent as fax server job " + server_job).c_str());
  }
  return failure_.empty();
}

}  // namespace ipp
