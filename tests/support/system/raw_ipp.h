// IPP requests written byte by byte, for what no well-behaved client sends (collections nested
// thousands deep, requests of megabytes), posted over a plain socket.
#pragma once

#include <string>

namespace test_support {

// A request of `operation` to the printer at `uri` whose operation attributes end with `extra`
// (attributes in IPP's encoding: tag, name length and name, value length and value).
std::string IppRequest(int operation, const std::string& uri, const std::string& extra = "");
// One attribute in IPP's encoding.
std::string IppAttribute(int tag, const std::string& name, const std::string& value);

// How a post ends: whole, or after part of its body with the connection dropped (its sending side
// shut) or stalled (left open, silent).
enum class PostEnd { kWhole, kDropped, kStalled };

// Posts `body` (the request, and the document after it) to http://127.0.0.1:PORT/ipp/print, its
// whole length announced, and returns the response's status line ("HTTP/1.1 200 OK"), or empty
// when the connection closed without one or none came within `timeout_ms`. Unless `end` is
// kWhole, only the first `sent` bytes of the body go.
std::string PostIpp(const std::string& port, const std::string& body, int timeout_ms = 10000,
                    PostEnd end = PostEnd::kWhole, size_t sent = 0);

}  // namespace test_support
