// A client's IPP request is read whole and checked before anything parses it: CUPS' reader
// follows collections by recursion and keeps every attribute in memory, so a request nested
// deeply enough overflows the stack and a large one takes the memory. The printer application
// reads its requests through this reader (it takes the place of CUPS' ippRead).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// The most a request's attributes may take, and the deepest collection: IPP's own collections
// (media-col, media-size) nest two deep.
inline constexpr size_t kMaxRequestBytes = 1 << 20;
inline constexpr int kMaxCollectionDepth = 16;

// Reads up to `size` bytes exactly into `buffer`: false when the request ends first.
using ReadExactly = std::function<bool(uint8_t* buffer, size_t size)>;

// Takes the request's header and attributes from `read`, up to and with the end-of-attributes
// tag (what follows is the document), into `request`. False with a one-line reason when it is
// cut, larger than kMaxRequestBytes or nested deeper than kMaxCollectionDepth.
bool ReadBoundedRequest(const ReadExactly& read, std::string* request, std::string* error);
