/*
 * Reads the text form of a component tree into a TFormObject. The Lexer cuts the text into tokens
 * and holds one as current; the Parser looks at that token to choose a rule and advances past what
 * it has used. Objects nest through Object(), collections through Value() and Item(), so the
 * recursion follows the nesting of the text. The first error throws EParserError with its line,
 * and no partial tree is returned.
 */
#include "platform/vcl/form_description.h"

#include <cctype>
#include <utility>

#include "platform/vcl/strings.h"
#include "platform/win/files/code_page.h"

namespace {

enum class TokenKind { Identifier, Integer, String, Symbol, End };

struct Token {
  // A default token is the end of the text, which Read() relies on.
  TokenKind kind = TokenKind::End;
  std::string text;  // identifier, symbol, or the string's UTF-8 bytes
  int64_t integer = 0;
  int line = 1;
};

// The cast matters: std::isalpha() is undefined for negative values, which the bytes of UTF-8 text
// can be as plain char.
bool IsIdentifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentifierPart(char c) { return IsIdentifierStart(c) || std::isdigit(static_cast<unsigned char>(c)); }

// Expects a code of at most 0x10FFFF, as ReadString() checks. 0x4E2D takes the three-byte branch:
// 0xE0 | 4, 0x80 | 0x38, 0x80 | 0x2D, so E4 B8 AD.
void AppendUtf8(uint32_t code, std::string* out) {
  if (code < 0x80) {
    *out += static_cast<char>(code);
  } else if (code < 0x800) {
    *out += static_cast<char>(0xC0 | (code >> 6));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *out += static_cast<char>(0xE0 | (code >> 12));
    *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (code >> 18));
    *out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Keeps a reference to the text, which must outlive it. pos_ is just past the current token, and
// line_ is the line at pos_.
class Lexer {
 public:
  explicit Lexer(const std::string& text) : text_(text) { Advance(); }

  const Token& Current() const { return current_; }
  // The line where the current token starts.
  int Line() const { return current_.line; }
  void Advance() { current_ = Read(); }

  [[noreturn]] void Fail(const std::string& what) const { FailAt(current_.line, what); }
  [[noreturn]] static void FailAt(int line, const std::string& what) {
    throw EParserError("line " + std::to_string(line) + ": " + what);
  }

  // The hexadecimal digits up to the closing brace, as bytes; the opening brace is current.
  std::string ReadBinary() {
    std::string bytes, digits;
    // An unclosed block is reported at its opening brace, not at the end of the text.
    int start = line_;
    for (;; ++pos_) {
      if (pos_ >= text_.size()) FailAt(start, "'}' expected");
      char c = text_[pos_];
      if (c == '}') break;
      if (c == '\n') ++line_;
      // Blanks may fall anywhere, even between the two digits of a byte, as digits carries over
      // from line to line.
      if (std::isspace(static_cast<unsigned char>(c))) continue;
      if (!std::isxdigit(static_cast<unsigned char>(c))) FailAt(line_, "invalid binary data");
      digits += c;
      if (digits.size() == 2) {
        bytes += static_cast<char>(std::stoi(digits, nullptr, 16));
        digits.clear();
      }
    }
    if (!digits.empty()) FailAt(line_, "binary data with an odd number of digits");
    // Normal reading resumes past the brace, so the caller finds the token after the block as
    // current.
    ++pos_;
    Advance();
    return bytes;
  }

 private:
  Token Read() {
    SkipBlanks();
    Token token;
    token.line = line_;
    // Further calls at the end give End again, so advancing too far does no harm.
    if (pos_ >= text_.size()) return token;
    char c = text_[pos_];
    if (IsIdentifierStart(c)) {
      token.kind = TokenKind::Identifier;
      while (pos_ < text_.size() && IsIdentifierPart(text_[pos_])) token.text += text_[pos_++];
    } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '$') {
      // A minus sign is not part of the number; it comes as a symbol of its own and Value()
      // applies it.
      token.kind = TokenKind::Integer;
      token.integer = ReadNumber();
    } else if (c == '\'' || c == '#') {
      token.kind = TokenKind::String;
      token.text = ReadString();
    } else if (std::string("=:[]<>{},+-.").find(c) != std::string::npos) {
      token.kind = TokenKind::Symbol;
      token.text = c;
      ++pos_;
    } else {
      FailAt(line_, std::string("invalid character '") + c + "'");
    }
    return token;
  }

  void SkipBlanks() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) {
      if (text_[pos_] == '\n') ++line_;
      ++pos_;
    }
  }

  int64_t ReadNumber() {
    int base = 10;
    if (text_[pos_] == '$') {
      base = 16;
      ++pos_;
    }
    auto is_digit = [&](char d) {
      return base == 16 ? std::isxdigit(static_cast<unsigned char>(d)) != 0
                        : std::isdigit(static_cast<unsigned char>(d)) != 0;
    };
    std::string digits;
    while (pos_ < text_.size() && is_digit(text_[pos_])) digits += text_[pos_++];
    if (digits.empty()) FailAt(line_, "hexadecimal digits expected");
    // A number must end cleanly: 12ab and 1.5 are refused here instead of being split into two
    // tokens.
    if (pos_ < text_.size() && (IsIdentifierPart(text_[pos_]) || text_[pos_] == '.')) {
      FailAt(line_, "invalid number");
    }
    // Limiting the length first keeps std::stoll() from overflowing: ten decimal digits fit easily
    // in 64 bits. Leading zeros count towards the limit.
    if (digits.size() > (base == 16 ? 8u : 10u)) FailAt(line_, "number out of range");
    int64_t value = std::stoll(digits, nullptr, base);
    // Ten digits can still be too many: 4294967295 passes, 4294967296 doesn't.
    if (value > 0xFFFFFFFFLL) FailAt(line_, "number out of range");
    return value;
  }

  // Quoted parts ('' is a quote) and #code points, with nothing between them.
  std::string ReadString() {
    std::string utf8;
    // Quoted parts and codes that touch form one token: 'a'#13#10'b' gives a, CR, LF, b.
    while (pos_ < text_.size() && (text_[pos_] == '\'' || text_[pos_] == '#')) {
      if (text_[pos_] == '#') {
        ++pos_;
        if (pos_ >= text_.size() ||
            !(std::isdigit(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '$')) {
          FailAt(line_, "character code expected after '#'");
        }
        int64_t code = ReadNumber();
        if (code > 0x10FFFF) FailAt(line_, "character code out of range");
        AppendUtf8(static_cast<uint32_t>(code), &utf8);
        continue;
      }
      // Starts past the opening quote. In 'it''s' the doubled quote adds one quote and goes on;
      // the single one after s ends the part.
      for (++pos_;; ++pos_) {
        // A quoted part can't run over a line end; longer texts are joined with '+' in Value().
        if (pos_ >= text_.size() || text_[pos_] == '\n') FailAt(line_, "unterminated string");
        if (text_[pos_] == '\'') {
          if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
            utf8 += '\'';
            ++pos_;
            continue;
          }
          ++pos_;
          break;
        }
        utf8 += text_[pos_];
      }
    }
    return utf8;
  }

  const std::string& text_;
  size_t pos_ = 0;
  int line_ = 1;
  Token current_;
};

// Each rule starts with its first token as current and leaves the token after its last one as
// current.
class Parser {
 public:
  explicit Parser(const std::string& text) : lexer_(text) {}

  TFormObject Root() {
    TFormObject root = Object();
    // A description holds one root object, so a second one after it is an error.
    if (lexer_.Current().kind != TokenKind::End) lexer_.Fail("text after the end of the form");
    return root;
  }

 private:
  bool AtWord(const char* word) const {
    return lexer_.Current().kind == TokenKind::Identifier && SameText(lexer_.Current().text, word);
  }
  bool AtSymbol(const char* symbol) const {
    return lexer_.Current().kind == TokenKind::Symbol && lexer_.Current().text == symbol;
  }
  void ExpectSymbol(const char* symbol) {
    if (!AtSymbol(symbol)) lexer_.Fail(std::string("'") + symbol + "' expected");
    lexer_.Advance();
  }
  void ExpectWord(const char* word) {
    if (!AtWord(word)) lexer_.Fail(std::string("'") + word + "' expected");
    lexer_.Advance();
  }
  std::string Identifier(const char* what) {
    if (lexer_.Current().kind != TokenKind::Identifier) lexer_.Fail(std::string(what) + " expected");
    std::string name = lexer_.Current().text;
    lexer_.Advance();
    return name;
  }

  TFormObject Object() {
    TFormObject object;
    object.Line = lexer_.Line();
    ExpectWord("object");
    object.Name = Identifier("component name");
    ExpectSymbol(":");
    object.ClassName = Identifier("class name");
    for (;;) {
      // The two keywords are tested before properties, since they are identifiers as well; a
      // property can't bear either name.
      if (AtWord("end")) break;
      if (AtWord("object")) {
        // Nested objects and properties may be mixed; each list keeps its own order from the text.
        object.Children.push_back(Object());
      } else if (lexer_.Current().kind == TokenKind::Identifier) {
        object.Properties.push_back(Property());
      } else {
        lexer_.Fail("'end' expected");
      }
    }
    lexer_.Advance();
    return object;
  }

  TFormProperty Property() {
    TFormProperty property;
    property.Line = lexer_.Line();
    property.Name = Identifier("property name");
    // A dotted name is stored as one string: Font, '.', Name becomes Font.Name.
    while (AtSymbol(".")) {
      lexer_.Advance();
      property.Name += "." + Identifier("property name");
    }
    ExpectSymbol("=");
    property.Value = Value();
    return property;
  }

  TFormValue Value() {
    TFormValue value;
    // A reference to the lexer's current token, so it changes with Advance(); what is needed from
    // it has to be copied before.
    const Token& token = lexer_.Current();
    // Kind is not set in this branch and stays at the default of TFormValue.
    if (token.kind == TokenKind::Integer || AtSymbol("-")) {
      bool negative = AtSymbol("-");
      if (negative) lexer_.Advance();
      if (lexer_.Current().kind != TokenKind::Integer) lexer_.Fail("number expected");
      // Covers -4294967295 to 4294967295, so the reader of a property has to check its own range.
      value.Integer = negative ? -lexer_.Current().integer : lexer_.Current().integer;
      lexer_.Advance();
    } else if (token.kind == TokenKind::String) {
      value.Kind = TValueKind::String;
      std::string utf8 = token.text;
      lexer_.Advance();
      // Joins the pieces of a text that is spread over lines.
      while (AtSymbol("+")) {
        lexer_.Advance();
        if (lexer_.Current().kind != TokenKind::String) lexer_.Fail("string expected");
        utf8 += lexer_.Current().text;
        lexer_.Advance();
      }
      // Converted once, after the pieces are joined.
      value.Text = win::Utf8ToAnsi(utf8);
    } else if (token.kind == TokenKind::Identifier) {
      value.Kind = TValueKind::Identifier;
      value.Text = Identifier("value");
    } else if (AtSymbol("[")) {
      value.Kind = TValueKind::Set;
      lexer_.Advance();
      while (!AtSymbol("]")) {
        // From the second element on a comma is required, so [a b] fails, and so does [a,], as a
        // name must follow. [] gives an empty set.
        if (!value.Elements.empty()) ExpectSymbol(",");
        value.Elements.push_back(Identifier("set element"));
      }
      lexer_.Advance();
    } else if (AtSymbol("<")) {
      value.Kind = TValueKind::Collection;
      // Entries follow one another without a separator, and <> gives an empty collection.
      // Something other than an item before '>' fails in Item().
      lexer_.Advance();
      while (!AtSymbol(">")) value.Items.push_back(Item());
      lexer_.Advance();
    } else if (AtSymbol("{")) {
      value.Kind = TValueKind::Binary;
      // Must be called while '{' is current: the digits are read straight from the text, not as
      // tokens, since 0A1F would not pass as a number.
      value.Text = lexer_.ReadBinary();
    } else {
      lexer_.Fail("property value expected");
    }
    return value;
  }

  // Like an object, but without name, class or nested objects; a property may hold a further
  // collection.
  TFormItem Item() {
    ExpectWord("item");
    TFormItem item;
    while (!AtWord("end")) {
      if (lexer_.Current().kind != TokenKind::Identifier) lexer_.Fail("'end' expected");
      item.Properties.push_back(Property());
    }
    lexer_.Advance();
    return item;
  }

  Lexer lexer_;
};

}  // namespace

// The Parser refers to the caller's text without copying it, which is enough as it is gone when
// this returns.
TFormObject ParseFormDescription(const std::string& text) { return Parser(text).Root(); }
