// Fax code written bit by bit into whole bytes, the first bit of each byte its most significant.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class CodeBits {
 public:
  // Where the next bits go, in a form a coder keeps in registers over a line: taken with Take,
  // written with Put, handed back with Give before the CodeBits is used again.
  struct Cursor {
    uint8_t* out;
    uint64_t pending;  // the bits not written out yet, the last in the lowest bit
    uint32_t count;    // fewer than 32 between calls

    // Writes the `length` low bits of `code` (at most 25), the highest first.
    void Put(uint32_t code, uint32_t length) {
      pending = pending << length | code;
      count += length;
      if (count < 32) return;
      count -= 32;
      const uint32_t word = __builtin_bswap32(static_cast<uint32_t>(pending >> count));
      std::memcpy(out, &word, sizeof word);
      out += sizeof word;
    }
  };

  // Empties it, keeping its memory.
  void Clear() {
    size_ = 0;
    pending_ = 0;
    pending_count_ = 0;
  }
  // Makes room for `bytes` more bytes: Put never checks.
  void Reserve(size_t bytes) {
    if (bytes_.size() < size_ + bytes) bytes_.resize(std::max(2 * bytes_.size(), size_ + bytes));
  }
  Cursor Take() { return {bytes_.data() + size_, pending_, pending_count_}; }
  void Give(const Cursor& cursor) {
    size_ = static_cast<size_t>(cursor.out - bytes_.data());
    pending_ = cursor.pending;
    pending_count_ = cursor.count;
  }
  void Put(uint32_t code, uint32_t length) {
    Cursor cursor = Take();
    cursor.Put(code, length);
    Give(cursor);
  }
  // 0 bits up to the end of the byte, and the bits written out.
  void PadToByte() {
    Put(0, (8 - pending_count_ % 8) % 8);
    while (pending_count_ > 0) {
      pending_count_ -= 8;
      bytes_[size_++] = static_cast<uint8_t>(pending_ >> pending_count_);
    }
  }
  // The whole bytes written out; all of them after PadToByte.
  uint8_t* Bytes() { return bytes_.data(); }
  const uint8_t* Bytes() const { return bytes_.data(); }
  size_t Size() const { return size_; }

 private:
  std::vector<uint8_t> bytes_;
  size_t size_ = 0;
  uint64_t pending_ = 0;
  uint32_t pending_count_ = 0;
};
