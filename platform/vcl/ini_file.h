// The settings-file class over the platform's private profile functions. A file name without a
// folder lives in the Windows folder.
#pragma once

#include <string>
#include <utility>

class TIniFile {
 public:
  explicit TIniFile(std::string file_name) : file_name_(std::move(file_name)) {}

  const std::string& FileName() const { return file_name_; }

  // Values longer than 2047 bytes come back cut to that length.
  std::string ReadString(const std::string& section, const std::string& ident,
                         const std::string& default_value) const;
  // Raises Exception "Unable to write to <file name>" when the file cannot be written.
  void WriteString(const std::string& section, const std::string& ident, const std::string& value);

  // A value that is not a whole decimal number (or hexadecimal after "0x" or "$") in the 32-bit
  // range gives the default.
  int ReadInteger(const std::string& section, const std::string& ident, int default_value) const;
  void WriteInteger(const std::string& section, const std::string& ident, int value);

 private:
  std::string file_name_;
};
