// A file written through a 4096-byte buffer; blocks of 4096 bytes and more bypass it.
// Every call returns 0 or a negative error (the run time's number, negated).
#pragma once

#include <cstdint>
#include <string>

#include "ovx/writer/ovx_output.h"

namespace buffered_file {

// Creates the file for writing, replacing any file of that name.
int16_t Create(const std::string& name, TBufferedFile** file);
int16_t Write(TBufferedFile* file, const void* bytes, uint32_t n);
int16_t Flush(TBufferedFile* file);
int16_t Seek(TBufferedFile* file, uint32_t offset);
uint32_t Position(TBufferedFile* file);
// Flushes and closes; the file is deleted when that fails. The record is released either way.
int16_t Close(TBufferedFile* file);
// Closes and deletes the file and releases the record: what a failed write leaves is useless.
void Abandon(TBufferedFile* file);

}  // namespace buffered_file
