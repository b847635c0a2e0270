// Every page of an OVX file in order, decoded in memory, for the exports.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "unpacker/page_rows.h"

// Takes one page; empty to go on, else the reason to stop.
using FaxPageSink = std::function<std::string(const PageRows& rows, uint32_t page, uint32_t pageCount)>;

// Hands every page of `ovxFile` (a Windows path) to `sink`, one at a time. Empty when all went
// through; else the first failure as one line ("page 2: Attempt to read beyond end of file").
// A fax without pages, or a page without a single line, is a failure: it exports to nothing.
std::string ForEachFaxPage(const std::string& ovxFile, const FaxPageSink& sink);
