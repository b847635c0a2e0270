// The coded bits of a page taken from a run of bytes, least significant bit of each byte first,
// through a 64-bit register: a decoder looks at the next bits, takes what a code used and tops
// the register up between codes.
#pragma once

#include <cstdint>
#include <cstring>

class BitReader {
 public:
  // The bytes [bytes, bytes + count), after `held_count` bits held over from before in `held`.
  BitReader(const uint8_t* bytes, uint32_t count, uint64_t held, uint32_t held_count)
      : start_(bytes), next_(bytes), end_(bytes + count), bits_(held), have_(held_count) {}

  // The bits held, the next in bit 0; only the lowest Have() of them are input.
  uint64_t Bits() const { return bits_; }
  uint32_t Have() const { return have_; }
  // Takes `count` (at most Have(), below 64) bits.
  void Skip(uint32_t count) { Skip(count, count); }
  // The same, the count given a second time as a shift count (only its low 6 bits used), which
  // lets a table entry hand over both without masking.
  void Skip(uint32_t shift, uint32_t count) {
    bits_ >>= shift;
    have_ -= count;
  }
  // Tops the bits held up to at least 56 while the bytes last: eight at a time where eight remain.
  void Refill() {
    if (end_ - next_ >= 8) {
      uint64_t word;
      std::memcpy(&word, next_, sizeof word);
      bits_ |= word << have_;
      next_ += (63 - have_) / 8;
      have_ |= 56;
      return;
    }
    while (have_ <= 56 && next_ < end_) {
      bits_ |= uint64_t{*next_++} << have_;
      have_ += 8;
    }
  }
  // The bits taken so far, counted from the first bit of the bytes (negative: held from before).
  int64_t Taken() const { return (next_ - start_) * 8 - int64_t{have_}; }

 private:
  const uint8_t* const start_;
  const uint8_t* next_;
  const uint8_t* const end_;
  uint64_t bits_;
  uint32_t have_;
};
