#include "ipp/document_job.h"

#include <memory>
#include <string>

#include "ipp/document_format.h"
#include "ipp/fax_driver.h"
#include "ipp/fax_job.h"
#include "ipp/job_settings.h"
#include "printing/print_input.h"

namespace {

using PrintOptions = std::unique_ptr<pappl_pr_options_t, decltype(&papplJobDeletePrintOptions)>;

// The renderer names the spool file PAPPL keeps the document in; the user knows it by its name.
std::string WithDocumentName(std::string message, const std::string& spool_file, const std::string& name) {
  const size_t at = message.find(spool_file);
  if (at != std::string::npos) message.replace(at, spool_file.size(), "\"" + name + "\"");
  return message;
}

bool InRange(unsigned page_number, const pappl_pr_options_t& options) {
  return page_number >= options.first_page && page_number <= options.last_page;
}

// The pages of the job's page ranges printed on the opened fax document as they are rendered.
class JobPages : public PageSink {
 public:
  JobPages(FaxJob* fax, pappl_job_t* job, const pappl_pr_options_t& options)
      : fax_(fax), job_(job), options_(options) {}

  // The document begins again, for the next copy.
  void StartCopy() { page_number_ = 0; }
  int Printed() const { return printed_; }

  // The document starts with its first page, so that a document that cannot be rendered leaves
  // the fax before it alone.
  bool Take(const PrintPage& page, std::string* error) override {
    if (!InRange(++page_number_, options_)) return true;
    if ((!started_ && !(started_ = fax_->Start())) || !fax_->Print(page)) {
      *error = "the page could not be printed";  // the job keeps the reason it failed for
      return false;
    }
    ++printed_;
    papplJobSetImpressionsCompleted(job_, 1);
    return true;
  }
  void Warn(const std::string& line) override { papplLogJob(job_, PAPPL_LOGLEVEL_WARN, "%s", line.c_str()); }
  bool Cancelled() override { return papplJobIsCanceled(job_); }

 private:
  FaxJob* fax_;
  pappl_job_t* job_;
  const pappl_pr_options_t& options_;
  bool started_ = false;
  unsigned page_number_ = 0;
  int printed_ = 0;
};

// Renders the job's document and prints its pages on the opened fax document, each copy after
// the other: a copy is rendered again, so that one page at a time is in memory.
void RenderAndPrint(FaxJob* fax, pappl_job_t* job, InputKind kind, const pappl_pr_options_t& options) {
  // A job cancelled as it starts may have lost its document already.
  const char* file = papplJobGetFilename(job);
  if (!file) return fax->Fail("the job has no document");
  JobPages pages(fax, job, options);
  std::string error;
  for (int copy = 0; copy < options.copies; ++copy) {
    pages.StartCopy();
    if (!RenderInput(file, kind, fax->Geometry(), RenderOptionsOfJob(options, fax->Geometry()), pages,
                     &error)) {
      return fax->Fail(WithDocumentName(error, file, fax->Name()));
    }
    if (copy == 0) papplJobSetImpressions(job, pages.Printed() * options.copies);
  }
}

bool PrintDocumentJob(pappl_job_t* job, pappl_device_t*, void* data) {
  const InputKind kind = static_cast<const RenderedFormat*>(data)->kind;
  PrintOptions options(papplJobCreatePrintOptions(job, 0, false), papplJobDeletePrintOptions);
  FaxJob fax(job);
  DocumentSettings settings;
  std::string error;
  if (!SettingsOfJob(*options, &settings, &error)) {
    fax.Fail(error);
  } else if (fax.Open(settings)) {
    RenderAndPrint(&fax, job, kind, *options);
  }
  return fax.Finish();
}

}  // namespace

void AddDocumentFilters(pappl_system_t* system) {
  for (const RenderedFormat& format : RenderedFormats()) {
    // PAPPL keeps the data as it is given: the table lasts.
    papplSystemAddMIMEFilter(system, format.type, kFaxDriverFormat, PrintDocumentJob,
                             const_cast<RenderedFormat*>(&format));
  }
}
