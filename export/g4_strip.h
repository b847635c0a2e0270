// A page coded as one CCITT Group 4 strip by libtiff, for a PDF image of the page.
#pragma once

#include <string>

#include "unpacker/page_rows.h"

// The Group 4 code of the whole page, first bit in the high bit of each byte, black pixels
// coded black; false with `*error` set when libtiff fails.
bool EncodeGroup4(const PageRows& rows, std::string* code, std::string* error);
