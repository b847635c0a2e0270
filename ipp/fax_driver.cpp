#include "ipp/fax_driver.h"

#include <cstring>
#include <vector>

#include "ipp/fax_media.h"
#include "ipp/fax_printer_status.h"
#include "ipp/raster_job.h"

namespace {

constexpr int kFineLines = 196;  // lines an inch
constexpr int kStandardLines = 98;
constexpr int kDotsAcross = 204;

template <size_t N>
void CopyName(char (&to)[N], const char* name) {
  std::strncpy(to, name, N - 1);
}

void SetResolutions(pappl_pr_driver_data_t* data) {
  // Lowest first: PAPPL takes the first for print-quality=draft.
  data->num_resolution = 2;
  data->x_resolution[0] = kDotsAcross;
  data->y_resolution[0] = kStandardLines;
  data->x_resolution[1] = kDotsAcross;
  data->y_resolution[1] = kFineLines;
  data->x_default = kDotsAcross;
  data->y_default = kFineLines;
}

// Every paper of the device is printed whole: no margins.
void SetMedia(pappl_pr_driver_data_t* data) {
  const std::vector<FaxMedia>& media = FaxPrinterMedia();
  data->num_media = static_cast<int>(media.size());
  for (size_t i = 0; i < media.size(); ++i) data->media[i] = media[i].pwgName;
  data->left_right = 0;
  data->bottom_top = 0;
  data->num_source = 1;
  data->source[0] = "main";
  data->num_type = 1;
  data->type[0] = "stationery";
  pappl_media_col_t& ready = data->media_ready[0];
  const pwg_media_t* letter = pwgMediaForPWG(media.front().pwgName);
  CopyName(ready.size_name, letter->pwg);
  ready.size_width = letter->width;
  ready.size_length = letter->length;
  CopyName(ready.source, data->source[0]);
  CopyName(ready.type, data->type[0]);
  data->media_default = ready;
}

// A job of the driver's own format would be sent to the device as it is: there is none.
bool RefuseRawJob(pappl_job_t* job, pappl_pr_options_t*, pappl_device_t*) {
  papplJobSetMessage(job, "the document is of no format the printer prints");
  return false;
}

}  // namespace

bool FaxDriver(pappl_system_t*, const char*, const char*, const char*, pappl_pr_driver_data_t* data, ipp_t**,
               void*) {
  data->rstartjob_cb = StartRasterJob;
  data->rstartpage_cb = StartRasterPage;
  data->rwriteline_cb = WriteRasterLine;
  data->rendpage_cb = EndRasterPage;
  data->rendjob_cb = EndRasterJob;
  data->status_cb = FaxPrinterStatus;
  data->printfile_cb = RefuseRawJob;
  data->format = kFaxDriverFormat;
  CopyName(data->make_and_model, "Kelvofax Print to Fax");
  data->kind = PAPPL_KIND_DOCUMENT;
  data->ppm = 10;
  data->color_supported = PAPPL_COLOR_MODE_MONOCHROME;
  data->color_default = PAPPL_COLOR_MODE_MONOCHROME;
  // Bilevel lines, as the fax codes them: PAPPL dithers what is not.
  data->raster_types = PAPPL_PWG_RASTER_TYPE_BLACK_1;
  data->force_raster_type = PAPPL_PWG_RASTER_TYPE_BLACK_1;
  data->orient_default = IPP_ORIENT_PORTRAIT;
  data->quality_default = IPP_QUALITY_NORMAL;
  data->sides_supported = PAPPL_SIDES_ONE_SIDED;
  data->sides_default = PAPPL_SIDES_ONE_SIDED;
  SetResolutions(data);
  SetMedia(data);
  return true;
}
