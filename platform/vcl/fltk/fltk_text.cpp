/*
 * Turns ANSI texts into FLTK labels, and component fonts and colours into FLTK's numbers for them.
 * A face is picked by coverage: Candidates() has fontconfig sort the installed faces, CodePoints()
 * lists the characters a text needs, and BestFamily() compares the two. FltkFont() then registers
 * the family with FLTK under a number. The sorted lists and registered names live in function
 * statics that are not freed, because FLTK goes on using the names.
 */
#include "platform/vcl/fltk/fltk_text.h"

#include <FL/Fl.H>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <map>
#include <vector>

#include "platform/win/files/code_page.h"

namespace {

// The character sets for which Candidates() adds a language hint to the search.
bool IsEastAsian(int charset) {
  return charset == GB2312_CHARSET || charset == CHINESEBIG5_CHARSET || charset == SHIFTJIS_CHARSET ||
         charset == HANGEUL_CHARSET;
}

std::vector<FcChar32> CodePoints(const std::string& utf8) {
  std::vector<FcChar32> points;
  const auto* at = reinterpret_cast<const FcChar8*>(utf8.data());
  int left = static_cast<int>(utf8.size());
  while (left > 0) {
    FcChar32 point = 0;
    int used = FcUtf8ToUcs4(at, &point, left);
    // Malformed UTF-8 ends the list; the characters before it still count.
    if (used <= 0) break;
    // Blanks and control characters need no glyph, so they have no say in the choice of a face.
    if (point > ' ') points.push_back(point);
    at += used;
    left -= used;
  }
  return points;
}

// The installed faces in fontconfig's order of preference for the font; kept for the process.
FcFontSet* Candidates(const TFont& font) {
  static auto& sorted = *new std::map<std::string, FcFontSet*>;
  std::string family = win::AnsiToUtf8(font.Name);
  std::string key = family + "/" + std::to_string(font.Charset) + "/" +
                    std::to_string(font.Style.Contains(fsBold)) +
                    std::to_string(font.Style.Contains(fsItalic));
  auto found = sorted.find(key);
  if (found != sorted.end()) return found->second;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  if (IsEastAsian(font.Charset))
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
  FcPatternAddInteger(pattern, FC_WEIGHT, font.Style.Contains(fsBold) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, font.Style.Contains(fsItalic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // FcFontSort() expects a pattern that has been through both substitutions: the configuration's
  // rules, then defaults for what is still unset.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  // FcTrue leaves out faces that add no characters to those sorted before them.
  FcFontSet* set = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
  FcPatternDestroy(pattern);
  // A null set is kept too; BestFamily() treats it as empty.
  sorted[key] = set;
  return set;
}

std::string BestFamily(FcFontSet* set, const std::vector<FcChar32>& points) {
  std::string best;
  size_t best_covered = 0;
  for (int i = 0; set && i < set->nfont; ++i) {
    FcChar8* family = nullptr;
    FcCharSet* charset = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch) continue;
    if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &charset) != FcResultMatch) continue;
    size_t covered =
        static_cast<size_t>(std::count_if(points.begin(), points.end(), [charset](FcChar32 point) {
          return FcCharSetHasChar(charset, point);
        }));
    // The first usable face is the fallback, and a later one needs strictly more characters, so a
    // tie goes to the preferred face. If three faces cover 3, 3 and 5 of five characters, the
    // third is taken.
    if (best.empty() || covered > best_covered) {
      best = reinterpret_cast<const char*>(family);
      best_covered = covered;
    }
    // With no characters to cover, this stops at the first usable face.
    if (covered == points.size()) break;
  }
  return best;
}

}  // namespace

std::string FltkLabel(const std::string& ansi) {
  // The conversion comes first: in a double-byte code page such as GBK the byte of '@' can be the
  // second half of a character, while in UTF-8 it is just '@'.
  std::string label, utf8 = win::AnsiToUtf8(ansi);
  for (size_t i = 0; i < utf8.size(); ++i) {
    char c = utf8[i];
    if (c == '\r') {
      // Windows breaks a text's line at CR, LF or CR LF alike.
      if (i + 1 < utf8.size() && utf8[i + 1] == '\n') continue;
      c = '\n';
    }
    label += c;
    if (c == '@') label += '@';
  }
  return label;
}

Fl_Font FltkFont(const TFont& font, const std::string& utf8) {
  std::string family = BestFamily(Candidates(font), CodePoints(utf8));
  if (family.empty()) return FL_HELVETICA;
  // FLTK keeps the name's pointer: the map's keys stay put, to the end. The first letter is
  // FLTK's style.
  static auto& fonts = *new std::map<std::string, Fl_Font>;
  std::string name = (font.Style.Contains(fsBold) ? (font.Style.Contains(fsItalic) ? "P" : "B")
                                                  : (font.Style.Contains(fsItalic) ? "I" : " ")) +
                     family;
  // size() is read before the insertion, so the first name gets FL_FREE_FONT itself and the next
  // one the number after it. A name already present keeps its number. Entries must not be removed,
  // or a number would be given out twice.
  auto [entry, added] = fonts.emplace(name, static_cast<Fl_Font>(FL_FREE_FONT + fonts.size()));
  if (added) Fl::set_font(entry->second, entry->first.c_str());
  return entry->second;
}

void UseFaceForToolkitTexts(const TFont& font) {
  // Once for the process: FLTK keeps the names' pointers.
  static auto& names = *new std::vector<std::string>;
  // If no family was found, names is still empty and a later call tries again.
  if (!names.empty()) return;
  std::string family = BestFamily(Candidates(font), CodePoints("\xE6\x96\x87\xE4\xBB\xB6"));  // 文件
  if (family.empty()) return;
  // The styles follow FL_HELVETICA as FLTK numbers them.
  names = {" " + family, "B" + family, "I" + family, "P" + family};
  for (int style = 0; style < 4; ++style)
    Fl::set_font(static_cast<Fl_Font>(FL_HELVETICA + style), names[style].c_str());
}

Fl_Color FltkColor(TColor color) {
  // These map to entries of FLTK's colour table, so they follow its colour scheme rather than a
  // fixed RGB value.
  switch (color) {
    case clBtnFace:
      return FL_BACKGROUND_COLOR;
    case clWindow:
      return FL_BACKGROUND2_COLOR;
    case clWindowText:
    case clBtnText:
      return FL_FOREGROUND_COLOR;
    default:
      break;
  }
  // Red is in bits 16 to 23, green in 8 to 15, blue in the lowest: 0xFF8000 gives 255, 128, 0.
  uint32_t rgb = ColorToRgb(color);
  return fl_rgb_color(static_cast<uchar>(rgb >> 16), static_cast<uchar>(rgb >> 8), static_cast<uchar>(rgb));
}
