/*
 * Keeps heap blocks in a map from handle to address, size and lock count. Callers hold the handle
 * and ask GlobalLock for the address, so a resize can move the block while its handle stays the
 * same. One mutex guards the map and the handle counter.
 */
#include "platform/win/kernel/global_memory.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace {

struct Block {
  void* address;
  size_t size;
  int locks;
};

std::mutex blocks_mutex;
std::map<HGLOBAL, Block> blocks;
// Handles run 0x10, 0x14, 0x18 and so on, leaving 0 free to mean failure.
HGLOBAL next_handle = 0x10;

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, size_t bytes) {
  // An empty request still takes one byte, as malloc(0) may return null and look like exhausted
  // memory; the recorded size stays 0.
  void* address =
      (flags & GMEM_ZEROINIT) ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
  if (!address) return 0;
  std::lock_guard lock(blocks_mutex);
  HGLOBAL handle = next_handle;
  next_handle += 4;
  blocks[handle] = {address, bytes, 0};
  return handle;
}

// An address from an earlier GlobalLock may be stale after this and must be fetched again.
HGLOBAL GlobalReAlloc(HGLOBAL handle, size_t bytes, UINT flags) {
  std::lock_guard lock(blocks_mutex);
  auto block = blocks.find(handle);
  if (block == blocks.end()) return 0;
  void* address = std::realloc(block->second.address, bytes ? bytes : 1);
  if (!address) return 0;
  // Must run before the new size is stored: growing from 4 to 100000 clears 99996 bytes from
  // offset 4.
  if ((flags & GMEM_ZEROINIT) && bytes > block->second.size) {
    std::memset(static_cast<char*>(address) + block->second.size, 0, bytes - block->second.size);
  }
  block->second.address = address;
  block->second.size = bytes;
  return handle;
}

void* GlobalLock(HGLOBAL handle) {
  std::lock_guard lock(blocks_mutex);
  auto block = blocks.find(handle);
  if (block == blocks.end()) return nullptr;
  ++block->second.locks;
  return block->second.address;
}

// TRUE means locks remain; the last unlock gives FALSE, as does an unknown or unlocked handle.
BOOL GlobalUnlock(HGLOBAL handle) {
  std::lock_guard lock(blocks_mutex);
  auto block = blocks.find(handle);
  if (block == blocks.end() || block->second.locks == 0) return FALSE;
  return --block->second.locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
  std::lock_guard lock(blocks_mutex);
  auto block = blocks.find(handle);
  if (block == blocks.end()) return handle;
  std::free(block->second.address);
  blocks.erase(block);
  return 0;
}

size_t GlobalSize(HGLOBAL handle) {
  std::lock_guard lock(blocks_mutex);
  auto block = blocks.find(handle);
  return block == blocks.end() ? 0 : block->second.size;
}
