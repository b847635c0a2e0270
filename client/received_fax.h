// A fax the fax server received, brought into the fax folder as an OVX file of its own.
#pragma once

#include <filesystem>
#include <string>

#include "converter/converter_module.h"

// The resolution of the first page of the TIFF file `tiff` (its YResolution): fine from 150 lines
// an inch up, else standard; fine when it says none.
converter::Resolution ReceivedResolution(const std::string& tiff);

// Converts the received fax `tiff` (a host file of Group 3 or Group 4 TIFF pages) into an OVX
// file of `resolution` in the fax folder named after the
// server's file `server_name` ("fax000000012.tif" as fax000000012.ovx; fax000000012-2.ovx ... when that name
// is taken: no fax is replaced). Empty on success, the file's Windows path in `written`; else the one-line
// reason, no file.
std::string ConvertReceivedFax(const std::filesystem::path& tiff, converter::Resolution resolution,
                               const std::string& server_name, std::string* written);
