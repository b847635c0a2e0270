// The text of an INI file, read and changed by the platform's profile rules: section and key
// names match without regard to case, blanks around names and values are trimmed, a value in
// matching quotes loses them; writing keeps every other line of the file as it stood.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace win {

class IniText {
 public:
  IniText() = default;
  explicit IniText(const std::string& text);

  // The value of a key, or nothing when the section or the key is absent.
  std::optional<std::string> Get(const std::string& section, const std::string& key) const;

  // The section names in file order.
  std::vector<std::string> Sections() const;

  // The key names of a section in file order (empty when the section is absent).
  std::vector<std::string> Keys(const std::string& section) const;

  // Sets a key, adding the section and the key when they are absent.
  void Set(const std::string& section, const std::string& key, const std::string& value);

  // Removes a key; nothing when absent.
  void Remove(const std::string& section, const std::string& key);

  // Removes a whole section with its keys.
  void RemoveSection(const std::string& section);

  std::string Text() const;

 private:
  struct Line {
    std::string raw;      // the line as it stands in the file
    std::string section;  // for a section header: its name
    std::string key;      // for a key line: its name
  };
  // Index of the header line of a section, or -1.
  int FindSection(const std::string& section) const;
  // Index of the line after the last line of the section that starts at `header`.
  size_t SectionEnd(size_t header) const;
  int FindKey(const std::string& section, const std::string& key) const;

  std::vector<Line> lines_;
};

}  // namespace win
