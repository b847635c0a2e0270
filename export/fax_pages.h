// Every page of an OVX file in order, each coded again for an export.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "export/page_code.h"

// Takes one page; empty to go on, else the reason to stop, which is the export's error as it is.
using FaxPageSink = std::function<std::string(const PageCode& code, uint32_t page, uint32_t pageCount)>;

// Codes every page of `ovxFile` (a Windows path) into `code` and hands it to `sink`, one at a
// time. Empty when all went through; else the first failure as one line ("page 2: Attempt to
// read beyond end of file"). A fax without pages, or a page without a single line, is a
// failure: it exports to nothing. So is a fax that changes under the export.
std::string ForEachFaxPage(const std::string& ovxFile, PageCode& code, const FaxPageSink& sink);
