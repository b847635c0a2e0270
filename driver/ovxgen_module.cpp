/*
 * Supplies the content of the driver's module file: export names with fixed ordinals, one imported
 * module, and the names, texts and version record taken from the device description.
 */
#include "driver/ovxgen_module.h"

#include "driver/device_description.h"

const std::vector<NeExport>& OvxgenExports() {
  // Entries are reached by ordinal, so a number must stay with its entry; gaps such as 22 to 26
  // and 92 are left unassigned.
  static const std::vector<NeExport> exports = {
      {"DEVBITBLT", 1},
      {"COLORINFO", 2},
      {"CONTROL", 3},
      {"DISABLE", 4},
      {"ENABLE", 5},
      {"ENUMDFONTS", 6},
      {"ENUMOBJ", 7},
      {"OUTPUT", 8},
      {"PIXEL", 9},
      {"REALIZEOBJECT", 10},
      {"STRBLT", 11},
      {"SCANLR", 12},
      {"DEVICEMODE", 13},
      {"DEVEXTTEXTOUT", 14},
      {"DEVGETCHARWIDTH", 15},
      {"DEVICEBITMAP", 16},
      {"FASTBORDER", 17},
      {"SETATTRIBUTE", 18},
      {"DIBBLT", 19},
      {"CREATEDIBITMAP", 20},
      {"SETDIBITSTODEVICE", 21},
      {"STRETCHBLT", 27},
      {"STRETCHDIB", 28},
      {"EXTDEVICEMODE", 90},
      {"DEVICECAPABILITIES", 91},
      {"ADVANCEDSETUPDIALOG", 93},
      {"DEVINSTALL", 94},
      {"EXTDEVICEMODEPROPSHEET", 95},
      {"FNDUMP", 100},
      {"WEP", 101},
  };
  return exports;
}

NeModuleContents OvxgenModuleContents() {
  NeModuleContents contents;
  contents.moduleName = kDriverModuleName;
  contents.description = kDriverDescription;
  contents.exports = OvxgenExports();
  contents.importedModules = {"UNIDRV"};  // its entries are reached by ordinal
  // Each text keeps its own number, by which it is looked up as a string resource.
  for (const DriverText& text : DriverTexts()) contents.strings.push_back({text.number, text.text});
  contents.version = DriverVersionRecord();
  return contents;
}
