// What travels between two threads' message queues: one packet per socket message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/win/windows/win_messages.h"

namespace win {

enum class PacketKind : uint32_t { kPost = 1, kSend = 2, kReply = 3 };

// The longest text a packet carries (the text of a sent WM_WININICHANGE).
constexpr size_t kMaxPacketText = 32 * 1024;
// The fixed part of a packet, before its text.
constexpr size_t kPacketHeaderBytes = 56;
constexpr size_t kMaxPacketBytes = kPacketHeaderBytes + kMaxPacketText;

struct Packet {
  PacketKind kind = PacketKind::kPost;
  UINT message = 0;
  HWND hwnd = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  uint64_t send_id = 0;   // a send and its reply
  LRESULT result = 0;     // of a reply
  DWORD time = 0;         // of a post
  bool has_text = false;  // lParam stands for `text`
  std::string text;
};

std::string EncodePacket(const Packet& packet);
// Nothing for bytes that are no packet (any process of the machine can write to a queue).
std::optional<Packet> DecodePacket(const std::string& bytes);

}  // namespace win
