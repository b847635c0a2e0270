// The layout of 16-bit Windows module files ("new executable"): an old-style header with its
// small program for DOS, then the new header and the tables it points to. The records are read
// and written in place, so the writer and the reader share one description of every byte.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "platform/win/base/win_types.h"

static_assert(std::endian::native == std::endian::little, "module records are little-endian");

struct IMAGE_DOS_HEADER {
  WORD e_magic;     // "MZ"
  WORD e_cblp;      // bytes on the last 512-byte page of the DOS image
  WORD e_cp;        // pages of the DOS image
  WORD e_crlc;      // relocations
  WORD e_cparhdr;   // header size in 16-byte paragraphs
  WORD e_minalloc;  // extra paragraphs needed
  WORD e_maxalloc;
  WORD e_ss;
  WORD e_sp;
  WORD e_csum;
  WORD e_ip;
  WORD e_cs;
  WORD e_lfarlc;  // relocation table offset; 0x40 or more when a new header follows
  WORD e_ovno;
  WORD e_res[4];
  WORD e_oemid;
  WORD e_oeminfo;
  WORD e_res2[10];
  LONG e_lfanew;  // file offset of the new header
};
static_assert(sizeof(IMAGE_DOS_HEADER) == 64);
static_assert(offsetof(IMAGE_DOS_HEADER, e_lfarlc) == 0x18);
static_assert(offsetof(IMAGE_DOS_HEADER, e_lfanew) == 0x3C);

// The new header. Table offsets are counted from the start of this header, except the
// non-resident name table's, which is a file offset.
struct IMAGE_OS2_HEADER {
  WORD ne_magic;  // "NE"
  BYTE ne_ver;    // linker version
  BYTE ne_rev;
  WORD ne_enttab;    // entry table
  WORD ne_cbenttab;  // its size in bytes
  DWORD ne_crc;
  WORD ne_flags;
  WORD ne_autodata;  // automatic data segment number, 0 for none
  WORD ne_heap;
  WORD ne_stack;
  DWORD ne_csip;
  DWORD ne_sssp;
  WORD ne_cseg;       // segments
  WORD ne_cmod;       // module references
  WORD ne_cbnrestab;  // size of the non-resident name table
  WORD ne_segtab;     // segment table
  WORD ne_rsrctab;    // resource table
  WORD ne_restab;     // resident name table
  WORD ne_modtab;     // module reference table
  WORD ne_imptab;     // imported names table
  DWORD ne_nrestab;   // non-resident name table, file offset
  WORD ne_cmovent;    // movable entries
  WORD ne_align;      // segment sector shift
  WORD ne_cres;       // resource segments
  BYTE ne_exetyp;     // target system
  BYTE ne_flagsothers;
  WORD ne_pretthunks;
  WORD ne_psegrefbytes;
  WORD ne_swaparea;
  WORD ne_expver;  // expected Windows version, major in the high byte
};
static_assert(sizeof(IMAGE_OS2_HEADER) == 64);
static_assert(offsetof(IMAGE_OS2_HEADER, ne_rsrctab) == 0x24);
static_assert(offsetof(IMAGE_OS2_HEADER, ne_nrestab) == 0x2C);

// One segment table entry; positions and sizes in the file are in units of 1 << ne_align.
struct NE_SEGMENT {
  WORD sector;
  WORD length;  // bytes in the file, 0 for 65536
  WORD flags;
  WORD minAlloc;  // bytes in memory, 0 for 65536
};
static_assert(sizeof(NE_SEGMENT) == 8);

// The resource table: a WORD alignment shift, then for each type a NE_TYPEINFO followed by
// its NE_NAMEINFO entries, a WORD 0, and the resource names (counted texts ending in a 0 byte).
struct NE_TYPEINFO {
  WORD rtTypeID;  // high bit set: a number; otherwise a name offset in the table
  WORD rtResourceCount;
  DWORD rtReserved;
};
static_assert(sizeof(NE_TYPEINFO) == 8);

struct NE_NAMEINFO {
  WORD rnOffset;  // file position in units of 1 << alignment shift
  WORD rnLength;  // size in the same units
  WORD rnFlags;
  WORD rnID;  // high bit set: a number; otherwise a name offset in the table
  WORD rnHandle;
  WORD rnUsage;
};
static_assert(sizeof(NE_NAMEINFO) == 12);

constexpr WORD IMAGE_DOS_SIGNATURE = 0x5A4D;  // "MZ"
constexpr WORD IMAGE_OS2_SIGNATURE = 0x454E;  // "NE"
// A relocation table offset below this leaves no room for the new header's offset.
constexpr WORD kNewHeaderMinimumLfarlc = 0x40;

constexpr WORD NE_FFLAGS_LIBMODULE = 0x8000;
constexpr BYTE NE_OSFLAGS_WINDOWS = 2;

constexpr WORD NE_SEGFLAGS_PRELOAD = 0x0040;

constexpr WORD NE_RSCFLAGS_MOVEABLE = 0x0010;
constexpr WORD NE_RSCFLAGS_PURE = 0x0020;
constexpr WORD NE_RSCFLAGS_DISCARDABLE = 0x1000;

// Entry table: bundles of a count byte and a segment byte, ending with a count of 0. Segment 0
// skips `count` ordinals, 0xFF holds movable entries (flags, INT 3Fh, segment, offset: 6 bytes),
// 0xFE constants and any other number fixed entries of that segment (flags, offset: 3 bytes).
constexpr BYTE kEntryBundleUnused = 0x00;
constexpr BYTE kEntryBundleConstant = 0xFE;
constexpr BYTE kEntryBundleMovable = 0xFF;
constexpr size_t kFixedEntryBytes = 3;
constexpr size_t kMovableEntryBytes = 6;
constexpr BYTE kEntryExported = 0x01;

// Numbered resource types and identifiers carry the high bit.
constexpr WORD kNeNumberedId = 0x8000;
constexpr WORD kNeStringTable = kNeNumberedId | 6;
constexpr WORD kNeVersionInfo = kNeNumberedId | 16;

// A string table resource holds 16 counted texts: block n holds strings (n - 1) * 16 to
// (n - 1) * 16 + 15, so string id lives in block id / 16 + 1, at index id % 16.
constexpr unsigned kStringsPerBlock = 16;
constexpr WORD StringBlockId(WORD string_id) {
  return static_cast<WORD>(kNeNumberedId | (string_id / kStringsPerBlock + 1));
}
static_assert(StringBlockId(15000) == 0x83AA);
