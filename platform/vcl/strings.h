// A list of texts as the component library hands them out (the printer list).
#pragma once

#include <string>
#include <vector>

class TStrings {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  const std::string& operator[](int index) const { return items_.at(static_cast<size_t>(index)); }
  int Add(const std::string& text);
  void Clear() { items_.clear(); }
  // The first position of a text, compared without regard to case; -1 when it is not there.
  int IndexOf(const std::string& text) const;

 private:
  std::vector<std::string> items_;
};

// Texts equal without regard to the case of a to z.
bool SameText(const std::string& a, const std::string& b);
