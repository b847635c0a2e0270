// The papers the fax printer offers, by the names it gives them, for converted pages.
#pragma once

#include <optional>
#include <string>

#include "converter/page_fitting.h"

namespace converter {

// Letter, Letter Small, Ledger, Legal, Statement, A4 or A4 Small, without regard to case.
std::optional<Paper> PaperByName(const std::string& name);

// Text pages are Letter, as the fax printer's pages, unless a paper is given.
constexpr Paper kLetterPaper{2159, 2794};

}  // namespace converter
