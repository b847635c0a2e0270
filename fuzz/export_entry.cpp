#include <fstream>

#include "export/fax_export.h"
#include "fuzz/fuzz_entries.h"
#include "fuzz/fuzz_machine.h"
#include "platform/win/files/win_path.h"

void FuzzExport(const uint8_t* data, size_t size) {
  fuzz::UseFuzzMachine();
  std::ofstream(win::ResolveWinPath("C:\\FUZZ.OVX").host, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  ExportFax("C:\\FUZZ.OVX", win::ResolveWinPath("C:\\FUZZ.PDF").host, FaxCoding::Group4);
  ExportFax("C:\\FUZZ.OVX", win::ResolveWinPath("C:\\FUZZ.TIF").host, FaxCoding::Group4);
  ExportFax("C:\\FUZZ.OVX", win::ResolveWinPath("C:\\FUZZ.TIF").host, FaxCoding::Group3);
}
