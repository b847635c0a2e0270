// Large fresh buffers made ready for writing in one go: the host maps all their pages in one
// call instead of taking a page fault for each page as it is first written (a fresh fax page of
// 470 KB is then filled in about half the time).
#pragma once

#include <cstddef>

namespace win {

// Maps the pages under [data, data + bytes) for writing now. Only about speed: where the host
// cannot, the pages come as they are written.
void MapForWriting(void* data, size_t bytes);

}  // namespace win
