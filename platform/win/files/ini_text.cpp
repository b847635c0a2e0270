/*
 * Splits INI text into lines, each keeping its raw text beside the section or key name found in
 * it, so that an edit touches single entries and Text() joins the raw lines again. FindSection
 * finds a header, SectionEnd the next one, and FindKey searches between them. Get, Set and Remove
 * all go through FindKey, so among duplicates the first match counts.
 */
#include "platform/win/files/ini_text.h"

#include <sstream>

#include "platform/win/base/ascii.h"

namespace win {

namespace {

std::string Unquote(const std::string& value) {
  // Two characters are needed, or a lone quote would serve as both ends. "COM1" in double quotes
  // gives COM1; a value with differing quotes at its ends stays as it is.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// The text with blanks, tabs and carriage returns removed at both ends.
std::string TrimBlanks(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return "";
  size_t end = text.find_last_not_of(" \t\r");
  return text.substr(begin, end - begin + 1);
}

}  // namespace

IniText::IniText(const std::string& text) {
  std::istringstream in(text);
  std::string raw;
  while (std::getline(in, raw)) {
    // getline splits at the line feed only, which leaves the carriage return of a CR LF ending;
    // Text() adds both back.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    Line line{raw, "", ""};
    std::string trimmed = TrimBlanks(raw);
    if (!trimmed.empty() && trimmed.front() == '[') {
      size_t close = trimmed.find(']');
      // In "[ Ports ]" the bracket is at 8, so seven characters from index 1 are taken and trimmed
      // to "Ports". Without a closing bracket the rest of the line is the name.
      line.section =
          TrimBlanks(trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1));
      if (line.section.empty()) line.section = " ";  // "[]" is a header all the same
    } else if (!trimmed.empty() && trimmed.front() != ';') {
      size_t equals = trimmed.find('=');
      // A line without "=" keeps an empty key, so lookups pass over it while Text() still writes
      // it.
      if (equals != std::string::npos) line.key = TrimBlanks(trimmed.substr(0, equals));
    }
    lines_.push_back(std::move(line));
  }
}

int IniText::FindSection(const std::string& section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (!lines_[i].section.empty() && EqualsNoCase(lines_[i].section, TrimBlanks(section))) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

size_t IniText::SectionEnd(size_t header) const {
  // An empty section field marks a line that is no header; the last section ends at lines_.size().
  size_t i = header + 1;
  while (i < lines_.size() && lines_[i].section.empty()) ++i;
  return i;
}

int IniText::FindKey(const std::string& section, const std::string& key) const {
  int header = FindSection(section);
  if (header < 0) return -1;
  for (size_t i = header + 1; i < SectionEnd(header); ++i) {
    if (!lines_[i].key.empty() && EqualsNoCase(lines_[i].key, TrimBlanks(key))) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

std::optional<std::string> IniText::Get(const std::string& section, const std::string& key) const {
  int index = FindKey(section, key);
  if (index < 0) return std::nullopt;
  const std::string& raw = lines_[index].raw;
  // Cuts at the first "=", so "Path=a=b" gives "a=b". The value is taken from the raw line because
  // Line stores only the names.
  return Unquote(TrimBlanks(raw.substr(raw.find('=') + 1)));
}

std::vector<std::string> IniText::Sections() const {
  std::vector<std::string> sections;
  for (const Line& line : lines_) {
    if (!line.section.empty()) sections.push_back(line.section);
  }
  return sections;
}

std::vector<std::string> IniText::Keys(const std::string& section) const {
  std::vector<std::string> keys;
  int header = FindSection(section);
  if (header < 0) return keys;
  for (size_t i = header + 1; i < SectionEnd(header); ++i) {
    if (!lines_[i].key.empty()) keys.push_back(lines_[i].key);
  }
  return keys;
}

void IniText::Set(const std::string& section, const std::string& key, const std::string& value) {
  std::string name = TrimBlanks(key);
  Line line{name + "=" + value, "", name};
  int index = FindKey(section, key);
  if (index >= 0) {
    // Replaces the line whole, with its spacing and the spelling of its name: "port = 1" set
    // through "Port" to 2 becomes "Port=2".
    lines_[index] = line;
    return;
  }
  int header = FindSection(section);
  if (header < 0) {
    // Puts one blank line before a new section unless the text is empty or already ends in one.
    if (!lines_.empty() && !TrimBlanks(lines_.back().raw).empty()) lines_.push_back({"", "", ""});
    lines_.push_back({"[" + TrimBlanks(section) + "]", TrimBlanks(section), ""});
    lines_.push_back(line);
    return;
  }
  // After the section's last key, before any blank lines that separate it from the next.
  size_t at = SectionEnd(header);
  while (at > static_cast<size_t>(header) + 1 && TrimBlanks(lines_[at - 1].raw).empty()) --at;
  // With the header at 0, keys at 1 and 2, a blank at 3 and the next header at 4, at goes from 4
  // to 3 and the blank moves down behind the new key.
  lines_.insert(lines_.begin() + static_cast<long>(at), line);
}

void IniText::Remove(const std::string& section, const std::string& key) {
  int index = FindKey(section, key);
  if (index >= 0) lines_.erase(lines_.begin() + index);
}

void IniText::RemoveSection(const std::string& section) {
  int header = FindSection(section);
  if (header < 0) return;
  // Comments and blank lines up to the next header go with the section.
  lines_.erase(lines_.begin() + header,
               lines_.begin() + static_cast<long>(SectionEnd(static_cast<size_t>(header))));
}

std::string IniText::Text() const {
  std::string text;
  // Each line, the last included, ends in CR LF whatever ending it was read with.
  for (const Line& line : lines_) text += line.raw + "\r\n";
  return text;
}

}  // namespace win
