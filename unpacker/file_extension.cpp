/*
 * Finds the extension dot by position: in `a.b\c` the dot at 1 precedes the name's start, 4, so
 * npos.
 */
#include "unpacker/file_extension.h"

size_t ExtensionDot(const std::string& path) {
  size_t separator = path.find_last_of("\\/:");
  size_t name_start = separator == std::string::npos ? 0 : separator + 1;
  size_t dot = path.rfind('.');
  return dot == std::string::npos || dot < name_start ? std::string::npos : dot;
}
