/*
 * Builds the printer's description for the universal driver from the tables of the device
 * description, narrowing resolutions and paper sizes to 16 bits. It is made on the first call and
 * shared by every later one.
 */
#include "driver/ovxgen_characterisation.h"

#include "driver/device_description.h"

namespace {

MinidriverData MakeCharacterisation() {
  MinidriverData data;
  data.model = FindDriverText(kModelNameText);
  data.unitsPerInchX = kDeviceUnitsPerInchX;
  data.unitsPerInchY = kDeviceUnitsPerInchY;
  for (const DeviceResolution& resolution : DeviceResolutions()) {
    data.resolutions.push_back(
        {resolution.name, static_cast<int16_t>(resolution.dpiX), static_cast<int16_t>(resolution.dpiY),
         static_cast<int16_t>(resolution.unitsPerDotX), static_cast<int16_t>(resolution.unitsPerDotY)});
  }
  for (const PaperSize& paper : PaperSizes()) {
    if (paper.number == kUserDefinedPaper) continue;  // sized by the device mode
    data.papers.push_back({static_cast<int16_t>(paper.number), paper.name,
                           static_cast<int16_t>(paper.extent.width),
                           static_cast<int16_t>(paper.extent.height)});
  }
  // Upper limits for the paper skipped above, in place of a list entry.
  data.userPaperWidth = static_cast<int16_t>(kUserPaperMaximum.width);
  data.userPaperHeight = static_cast<int16_t>(kUserPaperMaximum.height);
  data.devicePrintsLandscape = kTurnsLandscapeItself;
  return data;
}

}  // namespace

const MinidriverData& OvxgenCharacterisation() {
  // The reference returned stays valid until the program ends, so its address can be registered.
  static const MinidriverData data = MakeCharacterisation();
  return data;
}
