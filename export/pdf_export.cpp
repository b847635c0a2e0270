#include "export/pdf_export.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cmath>
#include <exception>

#include "export/fax_pages.h"
#include "export/g4_strip.h"
#include "export/replacing_file.h"

namespace {

constexpr double kPointsPerInch = 72;
constexpr double kHorizontalDpi = 204;
constexpr double kFineDpi = 196;
constexpr double kStandardDpi = 98;
constexpr int kDecimals = 6;

// A length of `pixels` at `dpi` in points. Cut down, not rounded, at the last decimal: a
// renderer at the fax's resolution then gets exactly `pixels` whether it rounds or takes the
// next whole pixel.
QPDFObjectHandle Points(uint32_t pixels, double dpi) {
  const double scale = std::pow(10.0, kDecimals);
  return QPDFObjectHandle::newReal(std::floor(pixels * kPointsPerInch / dpi * scale) / scale, kDecimals);
}

// The page as a stencil mask: its black pixels (0 as Group 4 decodes them) painted in black on
// the white paper. Renderers draw masks pixel for pixel; an image of grey samples they smooth.
QPDFObjectHandle PageImage(QPDF& pdf, const PageRows& rows, const std::string& code) {
  QPDFObjectHandle image = QPDFObjectHandle::newStream(&pdf);
  QPDFObjectHandle dict = image.getDict();
  dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
  dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
  dict.replaceKey("/Width", QPDFObjectHandle::newInteger(rows.width));
  dict.replaceKey("/Height", QPDFObjectHandle::newInteger(rows.height));
  dict.replaceKey("/ImageMask", QPDFObjectHandle::newBool(true));
  dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(1));
  QPDFObjectHandle parms = QPDFObjectHandle::newDictionary();
  parms.replaceKey("/K", QPDFObjectHandle::newInteger(-1));  // Group 4
  parms.replaceKey("/Columns", QPDFObjectHandle::newInteger(rows.width));
  parms.replaceKey("/Rows", QPDFObjectHandle::newInteger(rows.height));
  image.replaceStreamData(code, QPDFObjectHandle::newName("/CCITTFaxDecode"), parms);
  return image;
}

// The page: its image stretched over the whole media box, which is the fax page's own size.
void AddPage(QPDF& pdf, const PageRows& rows, const std::string& code) {
  QPDFObjectHandle width = Points(rows.width, kHorizontalDpi);
  QPDFObjectHandle height = Points(rows.height, rows.fine ? kFineDpi : kStandardDpi);
  QPDFObjectHandle contents = QPDFObjectHandle::newStream(
      &pdf, "q " + width.unparse() + " 0 0 " + height.unparse() + " 0 0 cm /Im1 Do Q");
  QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
  xobjects.replaceKey("/Im1", PageImage(pdf, rows, code));
  QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
  resources.replaceKey("/XObject", xobjects);
  QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
  page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
  page.replaceKey("/MediaBox", QPDFObjectHandle::newArray({QPDFObjectHandle::newInteger(0),
                                                           QPDFObjectHandle::newInteger(0), width, height}));
  page.replaceKey("/Contents", contents);
  page.replaceKey("/Resources", resources);
  QPDFPageDocumentHelper(pdf).addPage(pdf.makeIndirectObject(page), false);
}

std::string WritePdf(QPDF& pdf, const std::filesystem::path& file) {
  try {
    QPDFWriter writer(pdf, file.c_str());
    // Small files: the small objects packed into compressed object streams; the ID made from
    // the content, so the same fax gives the same file.
    writer.setObjectStreamMode(qpdf_o_generate);
    writer.setCompressStreams(true);
    writer.setDeterministicID(true);
    writer.write();
    return "";
  } catch (const std::exception& error) {
    return error.what();
  }
}

}  // namespace

std::string ExportPdf(const std::string& ovxFile, const std::filesystem::path& outFile) {
  QPDF pdf;
  pdf.emptyPDF();
  std::string error = ForEachFaxPage(ovxFile, [&](const PageRows& rows, uint32_t, uint32_t) {
    std::string code, why;
    if (!EncodeGroup4(rows, &code, &why)) return why;
    AddPage(pdf, rows, code);
    return std::string();
  });
  if (!error.empty()) return error;
  ReplacingFile file(outFile);
  if (file.TempPath().empty()) return file.Error();
  if (error = WritePdf(pdf, file.TempPath()); !error.empty()) return error;
  return file.Commit() ? "" : file.Error();
}
