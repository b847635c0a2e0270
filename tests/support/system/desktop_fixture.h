// A fresh Windows XP machine made by winmachine beside a virtual X display, for tests that use
// the client's real windows as a user does. Tests skip where Xvfb or the X utilities are missing.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/platform/run_program.h"
#include "tests/support/platform/virtual_display.h"

namespace test_support {

class DesktopTest : public ::testing::Test {
 protected:
  // A display of this size; the machine in a new temporary folder named after `name`.
  DesktopTest(int screen_width, int screen_height, const std::string& name);

  void SetUp() override;
  void TearDown() override;

  // kelvofax with these arguments (after --machine) and variables, its windows on the display;
  // the toolkit's own leaks are not ours.
  std::unique_ptr<BackgroundProgram> StartKelvofax(
      const std::vector<std::string>& args,
      const std::vector<std::pair<std::string, std::string>>& env = {}) const;

  VirtualDisplay display_;
  std::filesystem::path dir_;      // the temporary folder, removed after the test
  std::filesystem::path machine_;  // the machine in it
};

}  // namespace test_support
