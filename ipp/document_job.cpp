#include "ipp/document_job.h"

#include <memory>
#include <vector>

#include "ipp/fax_job.h"
#include "ipp/job_settings.h"
#include "printing/print_input.h"

namespace {

// A raster destination: the filter prints through the driver's raster side, not to the device.
constexpr char kRasterFormat[] = "image/pwg-raster";

// What each filter renders, as its callback data.
InputKind pdf = InputKind::kPdf;
InputKind postscript = InputKind::kPostScript;
InputKind text = InputKind::kText;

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

// The pages of the job's page ranges, each copy after the other.
void PrintPages(FaxJob* fax, const std::vector<PrintPage>& pages, const pappl_pr_options_t& options,
                pappl_job_t* job) {
  std::vector<const PrintPage*> chosen;
  for (size_t i = 0; i < pages.size(); ++i) {
    if (InRange(static_cast<unsigned>(i + 1), options)) chosen.push_back(&pages[i]);
  }
  papplJobSetImpressions(job, static_cast<int>(chosen.size()) * options.copies);
  for (int copy = 0; copy < options.copies; ++copy) {
    for (const PrintPage* page : chosen) {
      if (!fax->Print(*page)) return;
      papplJobSetImpressionsCompleted(job, 1);
    }
  }
}

// Renders the job's document and prints its pages on the opened fax document.
void RenderAndPrint(FaxJob* fax, pappl_job_t* job, InputKind kind, const pappl_pr_options_t& options) {
  // A job cancelled as it starts may have lost its document already.
  const char* file = papplJobGetFilename(job);
  if (!file) return fax->Fail("the job has no document");
  std::vector<PrintPage> pages;
  std::string error;
  if (!RenderInput(file, kind, fax->Geometry(), &pages, &error)) {
    return fax->Fail(WithDocumentName(error, file, fax->Name()));
  }
  if (fax->Start()) PrintPages(fax, pages, options, job);
}

bool PrintDocumentJob(pappl_job_t* job, pappl_device_t*, void* data) {
  const InputKind kind = *static_cast<const InputKind*>(data);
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
  papplSystemAddMIMEFilter(system, "application/pdf", kRasterFormat, PrintDocumentJob, &pdf);
  papplSystemAddMIMEFilter(system, "application/postscript", kRasterFormat, PrintDocumentJob, &postscript);
  papplSystemAddMIMEFilter(system, "text/plain", kRasterFormat, PrintDocumentJob, &text);
}
