#include "ipp/document_job.h"

#include <functional>
#include <memory>
#include <string>

#include "converter/print_images.h"
#include "ipp/converted_images.h"
#include "ipp/document_format.h"
#include "ipp/fax_driver.h"
#include "ipp/fax_geometry.h"
#include "ipp/fax_job.h"
#include "ipp/job_lookahead.h"
#include "ipp/job_runs.h"
#include "ipp/job_settings.h"
#include "ipp/raster_file.h"
#include "printing/print_input.h"

namespace ipp {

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

std::string NoPageInRanges(const pappl_pr_options_t& options, unsigned pages) {
  return "page-ranges " + std::to_string(options.first_page) + "-" + std::to_string(options.last_page) +
         " select no page: the document has " + std::to_string(pages) + (pages == 1 ? " page" : " pages");
}

// The pages of the job's page ranges printed on the fax document as they are rendered.
class JobPages : public printing::PageSink {
 public:
  JobPages(FaxJob* fax, pappl_job_t* job, const pappl_pr_options_t& options,
           const printing::DocumentSettings& settings)
      : fax_(fax), job_(job), options_(options), settings_(settings) {}

  // The document begins again, for the next copy.
  void StartCopy() { page_number_ = 0; }
  int Printed() const { return printed_; }
  // The pages of the document (after a copy).
  unsigned Pages() const { return page_number_; }

  // The job's turn and its document start with its first page, so that a document that cannot
  // be rendered leaves the fax before it alone and holds up no other.
  bool Take(const printing::PrintPage& page, std::string* error) override {
    if (!InRange(++page_number_, options_)) return true;
    if ((!started_ && !(started_ = fax_->Open(settings_) && fax_->Start())) || !fax_->Print(page)) {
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
  const printing::DocumentSettings& settings_;
  bool started_ = false;
  unsigned page_number_ = 0;
  int printed_ = 0;
};

// Renders a document's pages into the sink: RenderInput for one kind of input, or the fax
// converter's images.
using RenderDocument =
    std::function<bool(const std::string& file, const printing::PageGeometry& page,
                       const printing::RenderOptions& options, printing::PageSink& sink, std::string* error)>;

// Renders the job's document and prints its pages on the fax document, each copy after the
// other: a copy is rendered again, so that one page at a time is in memory.
void RenderAndPrint(FaxJob* fax, const JobDocument& document, const RenderDocument& render,
                    const pappl_pr_options_t& options, const printing::DocumentSettings& settings) {
  // Rendered before the job's turn when the page is known; else the turn tells it.
  printing::PageGeometry page;
  if (!GeometryBeforeTurn(settings, &page)) {
    if (!fax->Open(settings)) return;
    page = fax->Geometry();
  }
  JobPages pages(fax, document.job, options, settings);
  std::string error;
  for (int copy = 0; copy < options.copies; ++copy) {
    pages.StartCopy();
    const printing::RenderOptions render_options =
        RenderOptionsOfJob(options, document.format.c_str(), document.charset, page);
    if (!render(document.file, page, render_options, pages, &error)) {
      return fax->Fail(WithDocumentName(error, document.file, fax->Name()));
    }
    // Page ranges past the document's end select nothing: a fax of no page is no fax.
    if (pages.Printed() == 0) return fax->Fail(NoPageInRanges(options, pages.Pages()));
    if (copy == 0) papplJobSetImpressions(document.job, pages.Printed() * options.copies);
  }
}

bool PrintDocument(const JobDocument& document, const RenderDocument& render) {
  PrintOptions options(papplJobCreatePrintOptions(document.job, 0, false), papplJobDeletePrintOptions);
  FaxJob fax(document.job);
  printing::DocumentSettings settings;
  std::string error;
  if (SettingsOfJob(*options, document.format.c_str(), &settings, &error)) {
    RenderAndPrint(&fax, document, render, *options, settings);
  } else {
    fax.Fail(error);
  }
  return fax.Finish();
}

// PAPPL's turn of the job: the lookahead runs it, if it has not already. A second turn of the job
// finds its document removed by the first one's end, and the run's result.
bool PrintDocumentJob(pappl_job_t* job, pappl_device_t*, void*) {
  if (!papplJobGetFilename(job) && !HasRun(job)) {
    FaxJob fax(job);
    fax.Fail("the job has no document");
    return fax.Finish();
  }
  LookAheadNow();
  return AwaitRun(job);
}

}  // namespace

void AddDocumentFilters(pappl_system_t* system) {
  for (const RenderedFormat& format : RenderedFormats()) {
    papplSystemAddMIMEFilter(system, format.type, kFaxDriverFormat, PrintDocumentJob, nullptr);
  }
  for (const char* type : ConvertedImageFormats()) {
    papplSystemAddMIMEFilter(system, type, kFaxDriverFormat, PrintDocumentJob, nullptr);
  }
}

void AddSpooledRasterFilter(pappl_system_t* system) {
  papplSystemAddMIMEFilter(system, kSpooledRasterFormat, kFaxDriverFormat, PrintDocumentJob, nullptr);
}

JobPrint DocumentPrintOf(const std::string& format) {
  for (const RenderedFormat& rendered : RenderedFormats()) {
    const printing::InputKind kind = rendered.kind;
    if (format == rendered.type) {
      return [kind](const JobDocument& document) {
        return PrintDocument(document, [kind](const std::string& file, const printing::PageGeometry& page,
                                              const printing::RenderOptions& options,
                                              printing::PageSink& sink, std::string* error) {
          return printing::RenderInput(file, kind, page, options, sink, error);
        });
      };
    }
  }
  if (format == kSpooledRasterFormat) {
    return [](const JobDocument& document) {
      return PrintDocument(document,
                           [](const std::string& file, const printing::PageGeometry& page,
                              const printing::RenderOptions&, printing::PageSink& sink,
                              std::string* error) { return RenderRasterFile(file, page, sink, error); });
    };
  }
  for (const char* type : ConvertedImageFormats()) {
    if (format == type) {
      return [](const JobDocument& document) {
        return PrintDocument(
            document, [](const std::string& file, const printing::PageGeometry& page,
                         const printing::RenderOptions&, printing::PageSink& sink,
                         std::string* error) { return converter::RenderImageFile(file, page, sink, error); });
      };
    }
  }
  return {};
}

}  // namespace ipp
