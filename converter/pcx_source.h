// PCX pictures (1 bit, 4 bits as four planes or one, 8 bits with a palette, 24 bits as three
// planes) and DCX files, the multi-page container of PCX pages that fax programs write, read by
// a reader of our own that never reads beyond the data it was given. Two-colour pages are handed
// on as their bits, all others as grey levels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "converter/page_source.h"

namespace converter {

// The one page of the PCX file held in `bytes`; nullptr with `*code` and `*reason` when it
// cannot be read (ecBadGraphicsFormat, ecImageDamaged, ecImageTooLarge).
std::unique_ptr<PageSource> OpenPcxBytes(std::string bytes, int32_t* code, std::string* reason);
// The pages of the DCX file held in `bytes`, in the order of its page table; the same failures.
std::unique_ptr<PageSource> OpenDcxBytes(std::string bytes, int32_t* code, std::string* reason);

// Whether the bytes start as a DCX file does.
bool IsDcx(const std::string& start);

}  // namespace converter
