#include "converter/fax_papers.h"

#include <strings.h>

namespace converter {

namespace {

struct NamedPaper {
  const char* name;
  Paper paper;  // tenths of a millimetre
};

constexpr NamedPaper kPapers[] = {
    {"Letter", kLetterPaper},   {"Letter Small", kLetterPaper}, {"Ledger", {4318, 2794}},
    {"Legal", {2159, 3556}},    {"Statement", {1397, 2159}},    {"A4", {2100, 2970}},
    {"A4 Small", {2100, 2970}},
};

}  // namespace

std::optional<Paper> PaperByName(const std::string& name) {
  for (const NamedPaper& paper : kPapers) {
    if (strcasecmp(paper.name, name.c_str()) == 0) return paper.paper;
  }
  return std::nullopt;
}

}  // namespace converter
