// What a conversion does with the pages of an image reader, for the fuzz targets of the
// converter's readers: every page fitted to the fax and drawn line by line, the lines dropped.
#pragma once

#include "converter/page_source.h"

void DrawEveryPage(converter::PageSource& source);
