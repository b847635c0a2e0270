// The fax printer's papers as IPP media: each paper of its device description that a fax line
// carries across (Ledger's 11 inches do not fit the line's 8.5), under the PWG name of its size
// (the two "small" papers, which have no name of their own, under a custom one).
#pragma once

#include <string>
#include <vector>

struct FaxMedia {
  const char* pwgName;  // "na_letter_8.5x11in"
  const char* paper;    // as the driver names it: "Letter"
};

// The papers offered, in the driver's order.
const std::vector<FaxMedia>& FaxPrinterMedia();
// The driver's paper of a PWG media name; empty when the fax printer offers none of that name.
std::string PaperOfMedia(const std::string& pwg_name);
// The default medium for a user of the locale (as $LC_ALL, $LC_PAPER or $LANG name it, "de_DE.UTF-8"),
// as CUPS chooses: Letter in the countries that use it and for the C locale, else A4.
std::string DefaultMediaOfLocale(const std::string& locale);
// The locale of the environment: the first of $LC_ALL, $LC_PAPER and $LANG that is set.
std::string PaperLocale();
