/*
 * Translates PAPPL's print options into document settings, refusing media that PaperOfMedia does
 * not know.
 */
#include "ipp/job_settings.h"

#include "ipp/fax_media.h"

bool SettingsOfJob(const pappl_pr_options_t& options, DocumentSettings* settings, std::string* error) {
  settings->paper = PaperOfMedia(options.media.size_name);
  if (settings->paper.empty()) {
    *error = std::string("the fax printer has no paper of the size ") + options.media.size_name;
    return false;
  }
  // Index 1 is the vertical resolution: 98 gives standard, 196 fine.
  settings->standard = options.printer_resolution[1] == 98;
  // The driver turns a landscape page one way only.
  settings->landscape = options.orientation_requested == IPP_ORIENT_LANDSCAPE ||
                        options.orientation_requested == IPP_ORIENT_REVERSE_LANDSCAPE;
  return true;
}
