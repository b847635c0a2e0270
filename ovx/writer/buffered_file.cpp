#include "ovx/writer/buffered_file.h"

#include <cstring>
#include <new>

namespace buffered_file {

namespace {

constexpr uint32_t kBufferBytes = 4096;

int16_t Negated(int io_error) { return static_cast<int16_t>(-io_error); }

int16_t WriteThrough(TBufferedFile* file, const uint8_t* bytes, uint32_t n) {
  return Negated(rtl::Write(file->file, bytes, n));
}

}  // namespace

int16_t Create(const std::string& name, TBufferedFile** file) {
  *file = nullptr;
  auto* created = new (std::nothrow) TBufferedFile{};
  if (!created) return Negated(8);
  int error = rtl::Create(created->file, name);
  if (error != 0) {
    delete created;
    return Negated(error);
  }
  *file = created;
  return 0;
}

int16_t Write(TBufferedFile* file, const void* data, uint32_t n) {
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  if (file->count + n < kBufferBytes) {
    std::memcpy(file->buffer + file->count, bytes, n);
    file->count = static_cast<uint16_t>(file->count + n);
    return 0;
  }
  if (file->count > 0) {
    uint32_t fill = kBufferBytes - file->count;
    std::memcpy(file->buffer + file->count, bytes, fill);
    file->count = kBufferBytes;
    bytes += fill;
    n -= fill;
    if (int16_t error = Flush(file)) return error;
  }
  uint32_t direct = n - n % kBufferBytes;
  if (direct > 0) {
    if (int16_t error = WriteThrough(file, bytes, direct)) return error;
    bytes += direct;
    n -= direct;
  }
  std::memcpy(file->buffer, bytes, n);
  file->count = static_cast<uint16_t>(n);
  return 0;
}

int16_t Flush(TBufferedFile* file) {
  if (file->count == 0) return 0;
  int16_t error = WriteThrough(file, file->buffer, file->count);
  file->count = 0;
  return error;
}

int16_t Seek(TBufferedFile* file, uint32_t offset) {
  if (int16_t error = Flush(file)) return error;
  return Negated(rtl::Seek(file->file, offset));
}

uint32_t Position(TBufferedFile* file) {
  uint32_t at = 0;
  rtl::Position(file->file, &at);
  return at + file->count;
}

int16_t Close(TBufferedFile* file) {
  int16_t error = Flush(file);
  std::string name = file->file.name;
  int16_t closed = Negated(rtl::Close(file->file));
  if (error == 0) error = closed;
  if (error != 0) rtl::Erase(name);
  delete file;
  return error;
}

void Abandon(TBufferedFile* file) {
  std::string name = file->file.name;
  rtl::Close(file->file);
  rtl::Erase(name);
  delete file;
}

}  // namespace buffered_file
