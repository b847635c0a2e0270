/*
 * Keeps the table that pairs PWG media names with the driver's paper names, and looks papers up in
 * it by exact name.
 */
#include "ipp/fax_media.h"

const std::vector<FaxMedia>& FaxPrinterMedia() {
  // Built once and never changed, so references to it stay valid.
  static const std::vector<FaxMedia> media = {
      {"na_letter_8.5x11in", "Letter"},      {"oe_letter-small_8.5x11in", "Letter Small"},
      {"na_ledger_11x17in", "Ledger"},       {"na_legal_8.5x14in", "Legal"},
      {"na_invoice_5.5x8.5in", "Statement"}, {"iso_a4_210x297mm", "A4"},
      {"om_a4-small_210x297mm", "A4 Small"},
  };
  return media;
}

std::string PaperOfMedia(const std::string& pwg_name) {
  for (const FaxMedia& media : FaxPrinterMedia()) {
    if (pwg_name == media.pwgName) return media.paper;
  }
  return "";
}
