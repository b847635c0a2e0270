#include "ipp/fax_driver.h"

#include <cstring>
#include <vector>

#include "ipp/fax_media.h"
#include "ipp/fax_printer_attributes.h"
#include "ipp/fax_printer_icons.h"
#include "ipp/fax_printer_status.h"
#include "ipp/fax_recipient.h"

namespace ipp {

namespace {

constexpr int kFineLines = 196;  // lines an inch
constexpr int kStandardLines = 98;
constexpr int kDotsAcross = 204;
constexpr int kMargin = 423;  // a sixth of an inch, in hundredths of a millimetre

// A shorter name is padded with zeros, a longer one is cut at N - 1 characters. The last byte is
// not written, so it must already be zero for a cut name to end.
template <size_t N>
void CopyName(char (&to)[N], const char* name) {
  std::strncpy(to, name, N - 1);
}

void SetResolutions(pappl_pr_driver_data_t* data) {
  // Lowest first: PAPPL takes the first for print-quality=draft.
  data->num_resolution = 2;
  // Entry i of both arrays makes one resolution. SettingsOfJob knows standard resolution by its 98
  // lines, so the two must change together.
  data->x_resolution[0] = kDotsAcross;
  data->y_resolution[0] = kStandardLines;
  data->x_resolution[1] = kDotsAcross;
  data->y_resolution[1] = kFineLines;
  data->x_default = kDotsAcross;
  data->y_default = kFineLines;
}

// The media carry margins (none would make them borderless to clients, which then crop what
// they fill), so that clients fit documents inside them.
void SetMedia(pappl_pr_driver_data_t* data) {
  const std::vector<FaxMedia>& media = FaxPrinterMedia();
  data->num_media = static_cast<int>(media.size());
  for (size_t i = 0; i < media.size(); ++i) data->media[i] = media[i].pwgName;
  data->borderless = false;
  data->left_right = kMargin;
  data->bottom_top = kMargin;
  data->num_source = 1;
  data->source[0] = "main";
  data->num_type = 1;
  data->type[0] = "stationery";
  pappl_media_col_t& ready = data->media_ready[0];
  const pwg_media_t* size = pwgMediaForPWG(DefaultMediaOfLocale(PaperLocale()).c_str());
  CopyName(ready.size_name, size->pwg);
  ready.size_width = size->width;
  ready.size_length = size->length;
  ready.left_margin = ready.right_margin = kMargin;
  ready.top_margin = ready.bottom_margin = kMargin;
  CopyName(ready.source, data->source[0]);
  CopyName(ready.type, data->type[0]);
  data->media_default = ready;
}

// A job of the driver's own format would be sent to the device as it is: there is none.
bool RefuseRawJob(pappl_job_t* job, pappl_pr_options_t*, pappl_device_t*) {
  papplJobSetMessage(job, "the document is of no format the printer prints");
  return false;
}

// PAPPL takes no driver without raster callbacks, yet hands lines over only for formats this
// printer renames (raster is spooled and read by its own filter): a job that reached them would
// have a format the printer does not print.
bool RefuseRasterJob(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device) {
  return RefuseRawJob(job, options, device);
}
bool NoRasterPage(pappl_job_t*, pappl_pr_options_t*, pappl_device_t*, unsigned) { return false; }
bool NoRasterLine(pappl_job_t*, pappl_pr_options_t*, pappl_device_t*, unsigned, const unsigned char*) {
  return false;
}

}  // namespace

bool FaxDriver(pappl_system_t*, const char*, const char*, const char*, pappl_pr_driver_data_t* data,
               ipp_t** attributes, void*) {
  *attributes = FaxPrinterAttributes();
  data->rstartjob_cb = RefuseRasterJob;
  data->rstartpage_cb = NoRasterPage;
  data->rwriteline_cb = NoRasterLine;
  data->rendpage_cb = NoRasterPage;
  data->rendjob_cb = RefuseRasterJob;
  data->status_cb = FaxPrinterStatus;
  data->identify_cb = IdentifyFaxPrinter;
  data->identify_supported = PAPPL_IDENTIFY_ACTIONS_DISPLAY;
  data->identify_default = PAPPL_IDENTIFY_ACTIONS_DISPLAY;
  data->has_supplies = true;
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
  data->scaling_default = PAPPL_SCALING_FIT;
  data->quality_default = IPP_QUALITY_NORMAL;
  data->sides_supported = PAPPL_SIDES_ONE_SIDED;
  data->sides_default = PAPPL_SIDES_ONE_SIDED;
  SetResolutions(data);
  SetMedia(data);
  SetFaxPrinterIcons(data->icons);
  ipp::AdvertiseFaxNumber(data, attributes);
  return true;
}

}  // namespace ipp
