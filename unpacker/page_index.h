// Finding a page of an OVX file: its header lies after the headers and data of every page before
// it. The places found are kept for the file last read, so that a document converted page by
// page hops over each page once instead of once for every later page.
#pragma once

#include <cstdint>

#include "ovx/ovx_format.h"
#include "platform/win/files/rtl_file.h"

// Reads the header of page `page` (from 1) of the open file whose file header is `header`,
// where the hops from its first page offset land, and leaves the file just after it. The places
// are taken as known while the file's stamp stays the same, once the file had been left alone
// for a while before they were taken. 0 or the negated I/O error (-100 also for a page whose
// length reaches past the 32-bit offsets, so past the end of any file).
int32_t ReadPageHeader(rtl::File& file, const TOvxFileHeader& header, int32_t page,
                       TOvxPageHeader* pageHeader);
