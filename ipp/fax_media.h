// The fax printer's papers as IPP media: each paper of its device description under the PWG
// name of its size (the two "small" papers, which have no name of their own, under a custom one).
#pragma once

#include <string>
#include <vector>

struct FaxMedia {
  const char* pwgName;  // "na_letter_8.5x11in"
  const char* paper;    // as the driver names it: "Letter"
};

// The papers in the driver's order, Letter (the default) first.
const std::vector<FaxMedia>& FaxPrinterMedia();
// The driver's paper of a PWG media name; empty when the fax printer has none of that name.
std::string PaperOfMedia(const std::string& pwg_name);
