#include "ipp/job_settings.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Zeroing the options first keeps the size name terminated, as the copy leaves its last byte
// alone.
pappl_pr_options_t Options(const char* media, int y_resolution, ipp_orient_t orientation) {
  pappl_pr_options_t options{};
  std::strncpy(options.media.size_name, media, sizeof options.media.size_name - 1);
  options.printer_resolution[0] = 204;
  options.printer_resolution[1] = y_resolution;
  options.orientation_requested = orientation;
  return options;
}

TEST(JobSettingsTest, AJobsOptionsBecomeTheDocumentsSettings) {
  struct Case {
    pappl_pr_options_t options;
    DocumentSettings settings;
  };
  const Case cases[] = {
      {Options("na_letter_8.5x11in", 196, IPP_ORIENT_PORTRAIT), {"Letter", false, false}},
      {Options("iso_a4_210x297mm", 98, IPP_ORIENT_PORTRAIT), {"A4", false, true}},
      {Options("om_a4-small_210x297mm", 196, IPP_ORIENT_LANDSCAPE), {"A4 Small", true, false}},
      {Options("na_legal_8.5x14in", 98, IPP_ORIENT_REVERSE_LANDSCAPE), {"Legal", true, true}},
      {Options("na_invoice_5.5x8.5in", 196, IPP_ORIENT_REVERSE_PORTRAIT), {"Statement", false, false}},
      {Options("na_letter_8.5x11in", 196, IPP_ORIENT_NONE), {"Letter", false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.media.size_name);
    DocumentSettings settings;
    std::string error;
    ASSERT_TRUE(SettingsOfJob(c.options, "text/plain", &settings, &error)) << error;
    EXPECT_EQ(settings.paper, c.settings.paper);
    EXPECT_EQ(settings.landscape, c.settings.landscape);
    EXPECT_EQ(settings.standard, c.settings.standard);
  }
}

TEST(JobSettingsTest, MediaTheFaxPrinterLacksIsRefused) {
  DocumentSettings settings;
  std::string error;
  EXPECT_FALSE(SettingsOfJob(Options("na_executive_7.25x10.5in", 196, IPP_ORIENT_PORTRAIT), "text/plain",
                             &settings, &error));
  EXPECT_EQ(error, "the fax printer has no paper of the size na_executive_7.25x10.5in");
}

// Each orientation as IPP has it: landscape a landscape page (the driver turns it a quarter
// counter-clockwise), reverse landscape one turned upside down as well, reverse portrait a page
// upside down; a PDF or PostScript document keeps its own.
TEST(JobSettingsTest, OrientationTurnsDocumentsWithoutOneOfTheirOwn) {
  struct Case {
    const char* format;
    ipp_orient_t orientation;
    bool landscape;
    bool upside_down;
  };
  const Case cases[] = {
      {"text/plain", IPP_ORIENT_PORTRAIT, false, false},
      {"text/plain", IPP_ORIENT_LANDSCAPE, true, false},
      {"text/plain", IPP_ORIENT_REVERSE_LANDSCAPE, true, true},
      {"image/png", IPP_ORIENT_REVERSE_PORTRAIT, false, true},
      {"application/pdf", IPP_ORIENT_LANDSCAPE, false, false},
      {"application/pdf", IPP_ORIENT_REVERSE_LANDSCAPE, false, false},
      {"application/postscript", IPP_ORIENT_REVERSE_PORTRAIT, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.orientation));
    const pappl_pr_options_t options = Options("na_letter_8.5x11in", 196, c.orientation);
    DocumentSettings settings;
    std::string error;
    ASSERT_TRUE(SettingsOfJob(options, c.format, &settings, &error));
    EXPECT_EQ(settings.landscape, c.landscape);
    const RenderOptions render = RenderOptionsOfJob(options, c.format, "", {1728, 2156, 204, 196});
    EXPECT_EQ(render.turnHalfway, c.upside_down);
    EXPECT_EQ(render.image.quarterTurns, c.upside_down ? 2 : 0);
  }
}

}  // namespace
