#include "ipp/fax_media.h"

#include <cups/cups.h>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

// The width one fax line carries: 1728 dots at 204 an inch, 8.47 inches, taken as Letter's 8.5.
constexpr int kFaxLineWidth = 21590;  // hundredths of a millimetre

// The device description's papers, in its order.
constexpr std::array<FaxMedia, 7> kDriverPapers = {{
    {"na_letter_8.5x11in", "Letter"},
    {"oe_letter-small_8.5x11in", "Letter Small"},
    {"na_ledger_11x17in", "Ledger"},
    {"na_legal_8.5x14in", "Legal"},
    {"na_invoice_5.5x8.5in", "Statement"},
    {"iso_a4_210x297mm", "A4"},
    {"om_a4-small_210x297mm", "A4 Small"},
}};

// Where Letter is the paper of the country (the region of a locale, "US" of "en_US.UTF-8").
constexpr std::array<const char*, 8> kLetterCountries = {"US", "CA", "MX", "PH", "CL", "CO", "VE", "PR"};

}  // namespace

const std::vector<FaxMedia>& FaxPrinterMedia() {
  static const std::vector<FaxMedia> media = [] {
    std::vector<FaxMedia> fitting;
    for (const FaxMedia& paper : kDriverPapers) {
      if (pwgMediaForPWG(paper.pwgName)->width <= kFaxLineWidth) fitting.push_back(paper);
    }
    return fitting;
  }();
  return media;
}

std::string PaperOfMedia(const std::string& pwg_name) {
  for (const FaxMedia& media : FaxPrinterMedia()) {
    if (pwg_name == media.pwgName) return media.paper;
  }
  return "";
}

std::string DefaultMediaOfLocale(const std::string& locale) {
  const std::string name = locale.substr(0, locale.find_first_of(".@"));
  const size_t underscore = name.find('_');
  const std::string country = underscore == std::string::npos ? "" : name.substr(underscore + 1);
  const bool letter =
      name.empty() || name == "C" || name == "POSIX" ||
      std::find(kLetterCountries.begin(), kLetterCountries.end(), country) != kLetterCountries.end();
  return letter ? "na_letter_8.5x11in" : "iso_a4_210x297mm";
}

std::string PaperLocale() {
  for (const char* variable : {"LC_ALL", "LC_PAPER", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return value;
  }
  return "";
}
