// The text of a form description, as a form file holds it:
//
//   object Form1: TForm1
//     Caption = 'Kelvo'#20256#30495        strings: quoted parts and #code points, joined
//     BorderIcons = [biSystemMenu]          sets of identifiers
//     OnCreate = FormCreate                 identifiers: enumeration values, handler names
//     object StatusBar1: TStatusBar         owned components, each with its own properties
//       Panels = <                          collections of items
//         item
//           Width = 300
//         end>
//     end
//     Glyph.Data = {0A0B}                   binary data in hexadecimal
//   end
//
// The text is UTF-8; a code point after # is Unicode. Strings come out in the ANSI code page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/vcl/exceptions.h"

// A syntax error: "line N: what was wrong".
class EParserError : public Exception {
 public:
  using Exception::Exception;
};

struct TFormProperty;

struct TFormItem {
  std::vector<TFormProperty> Properties;
};

enum class TValueKind { Integer, String, Identifier, Set, Collection, Binary };

struct TFormValue {
  TValueKind Kind = TValueKind::Integer;
  int64_t Integer = 0;
  std::string Text;                   // a string (ANSI), an identifier, or the binary bytes
  std::vector<std::string> Elements;  // the identifiers of a set
  std::vector<TFormItem> Items;       // the items of a collection
};

struct TFormProperty {
  std::string Name;  // dotted for a part of a property: "Font.Name"
  TFormValue Value;
  int Line = 0;
};

struct TFormObject {
  std::string Name;
  std::string ClassName;
  int Line = 0;
  std::vector<TFormProperty> Properties;
  std::vector<TFormObject> Children;
};

// Parses a whole description: one object and nothing after it. Raises EParserError.
TFormObject ParseFormDescription(const std::string& text);
