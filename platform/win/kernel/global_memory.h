// Movable global memory: blocks reached through a handle and locked for their address.
#pragma once

#include <cstddef>

#include "platform/win/base/win_types.h"

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// A new block of `bytes` (zeroed with GMEM_ZEROINIT), or 0 when no memory is left.
HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
// Resizes the block, keeping its bytes; with GMEM_ZEROINIT the growth is zeroed. The block may
// move. The handle, or 0 when no memory is left (the block is then unchanged).
HGLOBAL GlobalReAlloc(HGLOBAL handle, size_t bytes, UINT flags);
// The block's address while locked; nullptr for an unknown handle.
void* GlobalLock(HGLOBAL handle);
BOOL GlobalUnlock(HGLOBAL handle);
// 0 when freed, else the handle.
HGLOBAL GlobalFree(HGLOBAL handle);
size_t GlobalSize(HGLOBAL handle);
