#include "ipp/request_bounds.h"

#include <cups/cups.h>
#include <dlfcn.h>
#include <pappl/pappl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace ipp {

namespace {

// IPP's tags (RFC 8010): below 0x10 the groups, 0x03 their end; 0x7F an extended tag.
constexpr uint8_t kEndOfAttributes = 0x03;
constexpr uint8_t kFirstValueTag = 0x10;
constexpr uint8_t kExtension = 0x7F;
constexpr uint8_t kBeginCollection = 0x34;
constexpr uint8_t kEndCollection = 0x37;
constexpr size_t kHeaderBytes = 8;  // version, operation, request id

class Taker {
 public:
  Taker(const ReadExactly& read, std::string* request) : read_(read), request_(request) {}

  bool Take(size_t size) {
    if (request_->size() + size > kMaxRequestBytes) {
      too_large_ = true;
      return false;
    }
    const size_t at = request_->size();
    request_->resize(at + size);
    return read_(reinterpret_cast<uint8_t*>(request_->data() + at), size);
  }
  // A two-byte length and as many bytes after it.
  bool TakeCounted() {
    if (!Take(2)) return false;
    const auto* end = reinterpret_cast<const uint8_t*>(request_->data() + request_->size());
    return Take(static_cast<size_t>(end[-2]) << 8 | end[-1]);
  }
  uint8_t Last() const { return static_cast<uint8_t>(request_->back()); }
  bool TooLarge() const { return too_large_; }

 private:
  const ReadExactly& read_;
  std::string* request_;
  bool too_large_ = false;
};

bool Refuse(const Taker& taker, std::string* error) {
  *error = taker.TooLarge() ? "the request is larger than " + std::to_string(kMaxRequestBytes) + " bytes"
                            : "the request is cut short";
  return false;
}

}  // namespace

bool ReadBoundedRequest(const ReadExactly& read, std::string* request, std::string* error) {
  request->clear();
  Taker taker(read, request);
  if (!taker.Take(kHeaderBytes)) return Refuse(taker, error);
  int depth = 0;
  for (;;) {
    if (!taker.Take(1)) return Refuse(taker, error);
    uint8_t tag = taker.Last();
    if (tag == kEndOfAttributes) return true;
    if (tag < kFirstValueTag) continue;  // the next group
    if (tag == kExtension && !taker.Take(4)) return Refuse(taker, error);
    if (!taker.TakeCounted() || !taker.TakeCounted()) return Refuse(taker, error);  // name, value
    if (tag == kBeginCollection && ++depth > kMaxCollectionDepth) {
      *error = "the request nests collections deeper than " + std::to_string(kMaxCollectionDepth);
      return false;
    }
    if (tag == kEndCollection) --depth;
  }
}

namespace {

// The document of the request this thread serves, as it is read; once cut, the rest of it is
// not read either.
struct Document {
  long long bytes = 0;
  bool cut = false;
};
thread_local Document document;

// CUPS' own reader, which this program's httpRead2 takes the place of.
ssize_t CupsHttpRead2(http_t* http, char* buffer, size_t length) {
  using Read = ssize_t (*)(http_t*, char*, size_t);
  static const Read cups = reinterpret_cast<Read>(dlsym(RTLD_NEXT, "httpRead2"));
  return cups(http, buffer, length);
}

// Gives up a client that has sent nothing for kStallSeconds.
int KeepWaiting(http_t*, void*) { return 0; }

struct Parsed {
  const std::string& bytes;
  size_t at = 0;
};

ssize_t ReadParsed(void* context, ipp_uchar_t* buffer, size_t size) {
  auto* parsed = static_cast<Parsed*>(context);
  const size_t n = std::min(size, parsed->bytes.size() - parsed->at);
  std::memcpy(buffer, parsed->bytes.data() + parsed->at, n);
  parsed->at += n;
  return static_cast<ssize_t>(n);
}

}  // namespace

// The printer application's requests come through here in place of CUPS' own reader: PAPPL calls
// ippRead for every request it serves, and this program's definition is the one it binds to.
extern "C" ipp_state_t ippRead(http_t* http, ipp_t* ipp) {
  httpSetTimeout(http, kStallSeconds, KeepWaiting, nullptr);
  document = {};
  std::string request, error;
  const ReadExactly read = [http](uint8_t* buffer, size_t size) {
    while (size > 0) {
      const ssize_t got = CupsHttpRead2(http, reinterpret_cast<char*>(buffer), size);
      if (got <= 0) return false;
      buffer += got;
      size -= static_cast<size_t>(got);
    }
    return true;
  };
  if (!ReadBoundedRequest(read, &request, &error)) {
    std::fprintf(stderr, "kelvofax-printer: refused a request: %s\n", error.c_str());
    return IPP_STATE_ERROR;
  }
  Parsed parsed{request};
  return ippReadIO(&parsed, ReadParsed, 1, nullptr, ipp);
}

// PAPPL reads documents with httpRead2: CUPS' own ends a document early without a word when its
// connection drops.
extern "C" ssize_t httpRead2(http_t* http, char* buffer, size_t length) {
  if (document.cut) return -1;
  const ssize_t got = CupsHttpRead2(http, buffer, length);
  if (got > 0) document.bytes += got;
  const bool dropped = got == 0 && (httpError(http) != 0 || httpGetRemaining(http) > 0);
  if (got < 0 || dropped || document.bytes > kMaxDocumentBytes) {
    document.cut = true;
    // Nothing more of it is taken: CUPS closes the connection, and ends a gzip document's
    // inflater, which closing the connection alone would leave allocated.
    httpFlush(http);
    return -1;
  }
  return got;
}

// PAPPL answers with its spool folder's free space as the bound of a document (job-k-octets-
// supported, and the formats' own after it); the printer's answers say kMaxDocumentBytes.
extern "C" ipp_state_t ippWrite(http_t* http, ipp_t* ipp) {
  constexpr int kMaxKOctets = static_cast<int>(kMaxDocumentBytes / 1024);
  constexpr std::string_view kBound = "-k-octets-supported";
  for (ipp_attribute_t* attribute = ippFirstAttribute(ipp); attribute; attribute = ippNextAttribute(ipp)) {
    const std::string_view name = ippGetName(attribute) ? ippGetName(attribute) : "";
    if (ippGetValueTag(attribute) != IPP_TAG_RANGE || !name.ends_with(kBound)) continue;
    int upper = 0;
    const int lower = ippGetRange(attribute, 0, &upper);
    ippSetRange(ipp, &attribute, 0, lower, std::min(upper, kMaxKOctets));
  }
  using Write = ipp_state_t (*)(http_t*, ipp_t*);
  static const Write cups = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "ippWrite"));
  return cups(http, ipp);
}

}  // namespace ipp
