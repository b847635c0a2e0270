/*
 * Turns a packet into the bytes of one socket message and back: a fixed header copied as raw
 * memory, then the optional text, whose length is simply what remains of the message. Decoding
 * checks size, kind and text flag before it builds a packet, since the bytes may come from any
 * process.
 */
#include "platform/win/windows/internal/message_packet.h"

#include <cstring>

namespace win {

namespace {

// Fixed-width fields in host order: both ends run on the same host.
struct Header {
  uint32_t kind;
  uint32_t message;
  int64_t hwnd;
  uint64_t wparam;
  int64_t lparam;
  uint64_t send_id;
  int64_t result;
  uint32_t time;
  uint32_t has_text;
};
// Two 4-byte fields, five of 8 and two of 4 make 56 bytes without padding.
static_assert(sizeof(Header) == kPacketHeaderBytes);

}  // namespace

std::string EncodePacket(const Packet& packet) {
  Header header{static_cast<uint32_t>(packet.kind),
                packet.message,
                packet.hwnd,
                packet.wParam,
                packet.lParam,
                packet.send_id,
                packet.result,
                packet.time,
                packet.has_text ? 1u : 0u};
  std::string bytes(sizeof header, '\0');
  std::memcpy(bytes.data(), &header, sizeof header);
  // Longer text is cut silently; empty text still travels with has_text set.
  if (packet.has_text) bytes += packet.text.substr(0, kMaxPacketText);
  return bytes;
}

std::optional<Packet> DecodePacket(const std::string& bytes) {
  Header header{};
  if (bytes.size() < sizeof header || bytes.size() > kMaxPacketBytes) {
    return std::nullopt;
  }
  std::memcpy(&header, bytes.data(), sizeof header);
  // Checked before the cast, so that PacketKind holds only its named values.
  if (header.kind < 1 || header.kind > 3 || header.has_text > 1) return std::nullopt;
  if (!header.has_text && bytes.size() != sizeof header) return std::nullopt;
  Packet packet;
  packet.kind = static_cast<PacketKind>(header.kind);
  packet.message = header.message;
  packet.hwnd = header.hwnd;
  packet.wParam = header.wparam;
  packet.lParam = header.lparam;
  packet.send_id = header.send_id;
  packet.result = header.result;
  packet.time = header.time;
  packet.has_text = header.has_text != 0;
  packet.text = bytes.substr(sizeof header);
  return packet;
}

}  // namespace win
