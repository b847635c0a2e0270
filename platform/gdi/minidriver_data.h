// What the universal driver reads from a minidriver's characterisation data: the device's
// resolutions and paper. The minidriver hands it over when it registers its module.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MiniResolution {
  std::string name;
  int16_t xDpi;
  int16_t yDpi;
  int16_t unitsPerDotX;  // device units per dot
  int16_t unitsPerDotY;
};

struct MiniPaper {
  int16_t number;  // Windows paper number
  std::string name;
  int16_t width;  // device units
  int16_t height;
};

struct MinidriverData {
  std::string model;
  int16_t unitsPerInchX;
  int16_t unitsPerInchY;
  std::vector<MiniResolution> resolutions;  // the first is the default
  std::vector<MiniPaper> papers;            // the first is the default
  int16_t userPaperWidth;                   // device units, user-defined paper
  int16_t userPaperHeight;
  bool devicePrintsLandscape;  // landscape pages go to the minidriver unturned
};
