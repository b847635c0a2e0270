// The pack's error codes: 0 success, negative failure. The run time's file and device errors
// appear negated (-2 to -162).
#pragma once

#include <cstdint>

constexpr int32_t ecOK = 0;

// The run time's file and device errors, negated.
constexpr int32_t ecFileNotFound = -2;
constexpr int32_t ecPathNotFound = -3;
constexpr int32_t ecTooManyFiles = -4;
constexpr int32_t ecAccessDenied = -5;
constexpr int32_t ecInvalidHandle = -6;
constexpr int32_t ecOutOfMemory = -8;
constexpr int32_t ecInvalidDrive = -15;
constexpr int32_t ecNoMoreFiles = -18;
constexpr int32_t ecDiskRead = -100;
constexpr int32_t ecDiskFull = -101;
constexpr int32_t ecNotAssigned = -102;
constexpr int32_t ecNotOpen = -103;
constexpr int32_t ecNotOpenInput = -104;
constexpr int32_t ecNotOpenOutput = -105;
constexpr int32_t ecWriteProtected = -150;
constexpr int32_t ecUnknownUnit = -151;
constexpr int32_t ecDriveNotReady = -152;
constexpr int32_t ecUnknownCommand = -153;
constexpr int32_t ecCrcError = -154;
constexpr int32_t ecBadStructLen = -155;
constexpr int32_t ecSeekError = -156;
constexpr int32_t ecUnknownMedia = -157;
constexpr int32_t ecSectorNotFound = -158;
constexpr int32_t ecOutOfPaper = -159;
constexpr int32_t ecDeviceWrite = -160;
constexpr int32_t ecDeviceRead = -161;
constexpr int32_t ecHardwareFailure = -162;

// General codes.
constexpr int32_t ecBadArgument = -1002;
constexpr int32_t ecGotQuitMsg = -1003;

// Fax codes.
constexpr int32_t ecFaxBadFormat = -8001;
constexpr int32_t ecBadGraphicsFormat = -8002;
constexpr int32_t ecConvertAbort = -8003;
constexpr int32_t ecUnpackAbort = -8004;
constexpr int32_t ecCantMakeBitmap = -8005;
constexpr int32_t ecInvalidPageNumber = -8053;
constexpr int32_t ecFaxGDIPrintError = -8071;

// Installer outcome codes.
constexpr int32_t ecUniAlreadyInstalled = -8080;
constexpr int32_t ecUniCannotGetSysDir = -8081;
constexpr int32_t ecUniCannotGetWinDir = -8082;
constexpr int32_t ecUniUnknownLayout = -8083;
constexpr int32_t ecUniCannotInstallFile = -8085;
constexpr int32_t ecDrvCopyError = -8087;
constexpr int32_t ecCannotAddPrinter = -8088;
constexpr int32_t ecDrvBadResources = -8089;
constexpr int32_t ecDrvDriverNotFound = -8090;
constexpr int32_t ecCannotGetPrinterDriverDir = -8091;
constexpr int32_t ecCannotAddPrinterDriver = -8092;

// This program's own fax codes, beyond the pack's table: a conversion that cannot go on.
constexpr int32_t ecFaxFileChanged = -8093;   // another file, size or header under the name
constexpr int32_t ecFaxPageTooLarge = -8094;  // more rows or bytes than a page image may take
// The fax converter's: an image that cannot be turned into fax pages.
constexpr int32_t ecImageDamaged = -8095;     // cut short, or its data does not decode
constexpr int32_t ecImageTooLarge = -8096;    // more pixels than a page may be made of
constexpr int32_t ecFaxTooManyPages = -8097;  // an OVX file holds at most 65535 pages
constexpr int32_t ecFaxPageDamaged = -8098;   // a line record that runs past its page
