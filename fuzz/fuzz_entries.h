// The fuzz targets' entries: each takes one input of untrusted bytes through one reader of the
// system, as a program meets such bytes. An input may make the reader refuse it (a raised
// error is an answer); it must never crash, hang or leak. libFuzzer drives them (fuzz_main.cpp),
// and the inputs it found and the seeds run through them as tests (fuzz_inputs_test.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

// An OVX file through every operation of the unpacker component, its settings taken from the
// input's last bytes: page count, first page width, and each of the first pages as a bitmap
// written as a BMP file, and as a TIFF file.
void FuzzUnpacker(const uint8_t* data, size_t size);
// An OVX file exported whole, as a PDF, a Group 4 TIFF and a Class F TIFF.
void FuzzExport(const uint8_t* data, size_t size);
// A 16-bit module file through the reader of module names, resources, string tables and the
// version record, as the installer and the platform read driver files.
void FuzzNeStrings(const uint8_t* data, size_t size);
// A profile (INI) file read and changed by the platform's profile rules.
void FuzzProfile(const uint8_t* data, size_t size);
// One message a printing side writes to the client's pipe, read by the client's driver
// interface component serving its pipe in this process.
void FuzzPipeMessages(const uint8_t* data, size_t size);
// A file ovxprint takes for PBM images.
void FuzzPbm(const uint8_t* data, size_t size);
// A JPEG or PNG picture as ovxprint and the printer application read it (libpng, libjpeg), laid
// turned and fitted on a small page.
void FuzzPicture(const uint8_t* data, size_t size);
// A spooled PWG or Apple raster document read page by page as the printer application reads it
// (CUPS' raster reader, every page header checked against the bounds), each page scaled.
void FuzzRaster(const uint8_t* data, size_t size);
// An image file through the fax converter's reader of its kind, every page fitted and drawn as
// a conversion draws it: TIFF (libtiff), BMP, PCX, and DCX pages of PCX.
void FuzzTiff(const uint8_t* data, size_t size);
void FuzzBmp(const uint8_t* data, size_t size);
void FuzzPcx(const uint8_t* data, size_t size);
void FuzzDcx(const uint8_t* data, size_t size);
