// The run time's untyped files (record size 1) on Windows paths of the current machine.
// Every call returns 0 or the run time's input/output error number (io_errors.h).
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/base/win_types.h"

namespace rtl {

enum class FileMode { kRead, kReadWrite };

struct File {
  int fd = -1;
  std::string name;  // the Windows name it was opened by
  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();
};

// Creates the file for writing, replacing any file of that name.
int Create(File& file, const std::string& win_name);
// Opens an existing file.
int Open(File& file, const std::string& win_name, FileMode mode);
// Writes all n bytes; a write cut short is a full disk (101).
int Write(File& file, const void* bytes, uint32_t n);
// Reads up to n bytes. With `done` the count read is stored there and the end of the file is
// no error; without it anything short of n bytes is a read past the end (100).
int Read(File& file, void* bytes, uint32_t n, uint32_t* done = nullptr);
int Seek(File& file, uint32_t offset);
int Position(const File& file, uint32_t* offset);
int Size(const File& file, uint32_t* size);

// The system's error number for a run-time one (a full disk is ERROR_DISK_FULL).
DWORD Win32ErrorFromIoError(int io_error);

// What tells one version of a file from another: the file itself, its size and when it was
// last written. Equal stamps of an open file mean its bytes may be taken as unchanged.
struct FileStamp {
  uint64_t device = 0;
  uint64_t number = 0;
  uint64_t size = 0;
  int64_t modified_ns = 0;
  bool operator==(const FileStamp&) const = default;
};
int Stamp(const File& file, FileStamp* stamp);
int Close(File& file);

int Erase(const std::string& win_name);
int Rename(const std::string& old_win_name, const std::string& new_win_name);
bool Exists(const std::string& win_name);

}  // namespace rtl
