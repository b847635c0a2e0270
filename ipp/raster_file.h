// A spooled PWG or Apple raster document read page by page with CUPS' raster reader: every page
// header is checked against the bounds before a line of it is read, every line must decode whole,
// and each page is scaled from its resolution to the device's page and made bilevel.
#pragma once

#include <string>

#include "printing/print_input.h"

// The format PWG and Apple raster jobs are given: PAPPL streams documents of their own names from
// the client line by line, and only while the printer is idle; of this one it spools them, for
// the printer's own filter.
inline constexpr char kSpooledRasterFormat[] = "image/x-kelvofax-raster";

// Renders the raster file's pages into the sink at the device's page (placed at its top left, as
// the client laid them out for the medium); false with a one-line reason when a page is beyond
// the bounds, at a resolution the printer does not take, of a colour it cannot read, or its line
// data is damaged.
bool RenderRasterFile(const std::string& file, const PageGeometry& page, PageSink& sink, std::string* error);
