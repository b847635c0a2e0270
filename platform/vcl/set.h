// A set of enumeration values, as the component library's set properties hold them
// (`BorderIcons`, `Options`).
#pragma once

#include <bitset>
#include <cstddef>
#include <initializer_list>

template <class E, std::size_t Count>
class TSet {
 public:
  TSet() = default;
  TSet(std::initializer_list<E> items) {
    for (E item : items) bits_.set(static_cast<std::size_t>(item));
  }

  bool Contains(E item) const { return bits_.test(static_cast<std::size_t>(item)); }
  bool Empty() const { return bits_.none(); }
  TSet& operator<<(E item) {
    bits_.set(static_cast<std::size_t>(item));
    return *this;
  }
  TSet& operator>>(E item) {
    bits_.reset(static_cast<std::size_t>(item));
    return *this;
  }
  friend bool operator==(const TSet& a, const TSet& b) { return a.bits_ == b.bits_; }

 private:
  std::bitset<Count> bits_;
};
