// The OVX fax file: a 64-byte file header, then per page a 16-byte page header and the page's
// line records (2-byte length, then T.4 one-dimensional code). Little-endian throughout.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct TOvxFileHeader {
  char signature[6];        // "OVX10" and 0x1A
  uint32_t dateTime;        // time in the low word, date in the high word (PackOvxDateTime)
  uint8_t stationIdLength;  // 0 to 20
  char stationId[20];       // padded with spaces
  uint8_t reserved1;
  uint16_t pageCount;
  uint32_t firstPageOffset;  // 64 as the driver writes it
  uint8_t reserved2[26];
};

struct TOvxPageHeader {
  uint32_t imageLength;  // bytes of page data after this header, length fields included
  uint16_t flags;        // pfFine, pfWide2048, pfLineLengths
  uint8_t reserved[10];
};

#pragma pack(pop)

static_assert(sizeof(TOvxFileHeader) == 64);
static_assert(sizeof(TOvxPageHeader) == 16);
static_assert(offsetof(TOvxFileHeader, pageCount) == 32);
static_assert(offsetof(TOvxFileHeader, firstPageOffset) == 34);

constexpr char kOvxSignature[6] = {'O', 'V', 'X', '1', '0', 0x1A};
constexpr uint32_t kOvxFirstPageOffset = 64;

// Page flags.
constexpr uint16_t pfFine = 1;         // 196 lines per inch (clear: 98)
constexpr uint16_t pfWide2048 = 2;     // lines of 2048 pixels (clear: 1728)
constexpr uint16_t pfLineLengths = 4;  // every line record starts with its 2-byte length

// The page count is 16 bits: no fax holds more pages.
constexpr int kOvxPageLimit = 65535;

constexpr int kFaxLineWidth = 1728;
constexpr int kFaxLineBytes = kFaxLineWidth / 8;  // 216
constexpr int kWideFaxLineWidth = 2048;           // a page flagged pfWide2048

// The record that ends every page as the driver writes it (length field 12).
constexpr uint8_t kEndOfPageRecord[12] = {0x00, 0x80, 0x00, 0x08, 0x80, 0x00,
                                          0x08, 0x80, 0x00, 0x08, 0x80, 0x00};

// Packs a local date and time: time = hour*2048 + minute*32 + second/2 in the low 16 bits,
// date = (year-1980)*512 + month*32 + day in the high 16 bits.
constexpr uint32_t PackOvxDateTime(unsigned year, unsigned month, unsigned day, unsigned hour,
                                   unsigned minute, unsigned second) {
  uint32_t time = hour * 2048 + minute * 32 + second / 2;
  uint32_t date = (year - 1980) * 512 + month * 32 + day;
  return (date << 16) | (time & 0xFFFF);
}
