#include "ipp/raster_job.h"

#include <memory>
#include <optional>

#include "ipp/fax_job.h"
#include "ipp/job_settings.h"
#include "ipp/request_bounds.h"
#include "printing/raster_page.h"

namespace {

// What a raster job keeps between PAPPL's calls, as the job's data.
struct RasterJob {
  explicit RasterJob(pappl_job_t* job) : fax(job) {}
  FaxJob fax;
  std::optional<RasterPage> page;
};

RasterJob* RasterJobOf(pappl_job_t* job) { return static_cast<RasterJob*>(papplJobGetData(job)); }

}  // namespace

bool StartRasterJob(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t*) {
  auto raster = std::make_unique<RasterJob>(job);
  DocumentSettings settings;
  std::string error;
  bool started = false;
  if (!SettingsOfJob(*options, papplJobGetFormat(job), &settings, &error)) {
    raster->fax.Fail(error);
  } else {
    settings.landscape = false;  // the pages arrive turned already
    started = raster->fax.Open(settings) && raster->fax.Start();
  }
  if (!started) {
    raster->fax.Finish();  // says why in the job's message
    return false;
  }
  papplJobSetData(job, raster.release());
  return true;
}

bool StartRasterPage(pappl_job_t* job, pappl_pr_options_t*, pappl_device_t*, unsigned) {
  RasterJob* raster = RasterJobOf(job);
  raster->page.emplace(raster->fax.Geometry());
  return true;
}

bool WriteRasterLine(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t*, unsigned y,
                     const unsigned char* line) {
  RasterJobOf(job)->page->PutLine(y, line, options->header.cupsWidth);
  return true;
}

bool EndRasterPage(pappl_job_t* job, pappl_pr_options_t*, pappl_device_t*, unsigned) {
  RasterJob* raster = RasterJobOf(job);
  // PAPPL ends a page that stopped coming with white lines.
  if (DocumentCutShort()) raster->fax.Fail(kDocumentCutShort);
  const bool printed = raster->fax.Print(raster->page->Take());
  raster->page.reset();
  // PAPPL would end a job whose page was not printed aborted, a cancelled one too.
  return printed || papplJobIsCanceled(job);
}

bool EndRasterJob(pappl_job_t* job, pappl_pr_options_t*, pappl_device_t*) {
  std::unique_ptr<RasterJob> raster(RasterJobOf(job));
  if (!raster) return false;
  papplJobSetData(job, nullptr);
  if (DocumentCutShort()) raster->fax.Fail(kDocumentCutShort);
  return raster->fax.Finish();
}
