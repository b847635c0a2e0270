// A fax the fax server received, brought into the fax folder as an OVX file of its own.
#pragma once

#include <filesystem>
#include <string>

// Converts the received fax `tiff` (a host file of Group 3 or Group 4 TIFF pages) into an OVX
// file in the fax folder named after the server's file `server_name` ("fax000000012.tif" as
// fax000000012.ovx; fax000000012-2.ovx ... when that name is taken: no fax is replaced).
// Empty on success, the file's Windows path in `written`; else the one-line reason, no file.
std::string ConvertReceivedFax(const std::filesystem::path& tiff, const std::string& server_name,
                               std::string* written);
