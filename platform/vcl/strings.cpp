/*
 * Keeps the texts in the order they were added and compares them caselessly.
 */
#include "platform/vcl/strings.h"

#include "platform/win/base/ascii.h"

int TStrings::Add(const std::string& text) {
  items_.push_back(text);
  return Count() - 1;
}

// Among duplicates the lowest position wins.
int TStrings::IndexOf(const std::string& text) const {
  for (int i = 0; i < Count(); ++i) {
    if (SameText(items_[static_cast<size_t>(i)], text)) return i;
  }
  return -1;
}

bool SameText(const std::string& a, const std::string& b) { return win::EqualsNoCase(a, b); }
