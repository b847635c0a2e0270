// A client's IPP request is read whole and checked before anything parses it: CUPS' reader
// follows collections by recursion and keeps every attribute in memory, so a request nested
// deeply enough overflows the stack and a large one takes the memory. The document that follows
// is bounded too: a client that stalls is given up, a document larger than the bound (once
// uncompressed) or one whose connection drops before its end is an error, never a shorter
// document. The printer application reads its requests and documents through these readers, and
// says the document's bound in its answers (job-k-octets-supported): they take the place of
// CUPS' ippRead, httpRead2 and ippWrite.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace ipp {

// The most a request's attributes may take, and the deepest collection: IPP's own collections
// (media-col, media-size) nest two deep.
inline constexpr size_t kMaxRequestBytes = 1 << 20;
inline constexpr int kMaxCollectionDepth = 16;
// The most a document may take, and the longest a client may keep the printer waiting for the
// next bytes of its request or document.
inline constexpr long long kMaxDocumentBytes = 512LL << 20;
inline constexpr double kStallSeconds = 30;

// Reads up to `size` bytes exactly into `buffer`: false when the request ends first.
using ReadExactly = std::function<bool(uint8_t* buffer, size_t size)>;

// Takes the request's header and attributes from `read`, up to and with the end-of-attributes
// tag (what follows is the document), into `request`. False with a one-line reason when it is
// cut, larger than kMaxRequestBytes or nested deeper than kMaxCollectionDepth.
bool ReadBoundedRequest(const ReadExactly& read, std::string* request, std::string* error);

}  // namespace ipp
