/*
 * Checks the parser from two sides: a form text that holds every kind of value is compared with
 * the tree it gives, and a table of broken texts is compared with the exact error messages. No
 * component is created; the tree alone is examined. The expected positions and line numbers are
 * counted from the texts, so a line or property added in the middle of one moves them.
 */
#include "platform/vcl/form_description.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/win/files/code_page.h"

namespace {

// The text also holds the forms that are easily lost: keywords in another case (OBJECT, End), a
// doubled quote inside a string, a string carried to the next line by a plus sign, an empty set,
// an item without properties, and hexadecimal digits split by blanks and line ends.
TEST(FormDescription, ReadsTheObjectTreeAndEveryKindOfValue) {
  TFormObject form = ParseFormDescription(R"(object Form1: TForm1
  Caption = 'Kelvo'#20256#30495' V2.5'
  Hint = 'it''s'#13#10 +
    'next'
  Font.Height = -12
  Color = $8000000F
  BorderIcons = [biSystemMenu, biMinimize]
  Options = []
  OnCreate = FormCreate
  OBJECT StatusBar1: TStatusBar
    Panels = <
      item
        Text = '传真'
        Width = 300
      end
      item
      end>
  End
  object SpeedButton1: TSpeedButton
    Glyph.Data = {
      0A0B ff
      00}
  end
end
)");
  EXPECT_EQ(form.Name, "Form1");
  EXPECT_EQ(form.ClassName, "TForm1");
  ASSERT_EQ(form.Properties.size(), 7u);
  const TFormValue& caption = form.Properties[0].Value;
  EXPECT_EQ(caption.Kind, TValueKind::String);
  EXPECT_EQ(caption.Text, "Kelvo\xB4\xAB\xD5\xE6 V2.5");  // code page 936
  EXPECT_EQ(form.Properties[1].Value.Text, "it's\r\nnext");
  EXPECT_EQ(form.Properties[1].Line, 3);
  EXPECT_EQ(form.Properties[2].Name, "Font.Height");
  EXPECT_EQ(form.Properties[2].Value.Integer, -12);
  // $8000000F is 2147483663, more than a signed 32-bit number holds; it must stay positive in the
  // 64-bit field.
  EXPECT_EQ(form.Properties[3].Value.Integer, 0x8000000F);
  EXPECT_EQ(form.Properties[4].Value.Kind, TValueKind::Set);
  EXPECT_EQ(form.Properties[4].Value.Elements, (std::vector<std::string>{"biSystemMenu", "biMinimize"}));
  EXPECT_TRUE(form.Properties[5].Value.Elements.empty());
  EXPECT_EQ(form.Properties[6].Value.Kind, TValueKind::Identifier);
  EXPECT_EQ(form.Properties[6].Value.Text, "FormCreate");

  ASSERT_EQ(form.Children.size(), 2u);
  const TFormObject& bar = form.Children[0];
  EXPECT_EQ(bar.Line, 10);
  const TFormValue& panels = bar.Properties.at(0).Value;
  ASSERT_EQ(panels.Kind, TValueKind::Collection);
  ASSERT_EQ(panels.Items.size(), 2u);
  EXPECT_EQ(panels.Items[0].Properties.at(0).Value.Text, win::Utf8ToAnsi("传真"));
  EXPECT_EQ(panels.Items[0].Properties.at(1).Value.Integer, 300);
  EXPECT_TRUE(panels.Items[1].Properties.empty());
  const TFormValue& glyph = form.Children[1].Properties.at(0).Value;
  EXPECT_EQ(glyph.Kind, TValueKind::Binary);
  // The length is passed because the last byte is zero, which would otherwise end the string one
  // byte early.
  EXPECT_EQ(glyph.Text, std::string("\x0A\x0B\xFF\x00", 4));
}

TEST(FormDescription, SyntaxErrorsNameTheLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "line 1: 'object' expected"},
      {"object Form1 TForm1\nend", "line 1: ':' expected"},
      {"object Form1: TForm1\n  Left 10\nend", "line 2: '=' expected"},
      {"object Form1: TForm1\n  Left = ]\nend", "line 2: property value expected"},
      {"object Form1: TForm1\n  Left = 10", "line 2: 'end' expected"},
      {"object Form1: TForm1\n  Caption = 'open\nend", "line 2: unterminated string"},
      {"object Form1: TForm1\n  Caption = #\nend", "line 2: character code expected after '#'"},
      {"object Form1: TForm1\n  Caption = #1114112\nend", "line 2: character code out of range"},
      {"object Form1: TForm1\n  Caption = 'a' +\nend", "line 3: string expected"},
      {"object Form1: TForm1\n  Left = 12abc\nend", "line 2: invalid number"},
      {"object Form1: TForm1\n  Left = 99999999999\nend", "line 2: number out of range"},
      {"object Form1: TForm1\n  Left = $\nend", "line 2: hexadecimal digits expected"},
      {"object Form1: TForm1\n  Left = 1.5\nend", "line 2: invalid number"},
      {"object Form1: TForm1\n  Icons = [biHelp biMinimize]\nend", "line 2: ',' expected"},
      {"object Form1: TForm1\n  Panels = <\n  Width = 1>\nend", "line 3: 'item' expected"},
      {"object Form1: TForm1\n  Data = {0A0}\nend", "line 2: binary data with an odd number of digits"},
      {"object Form1: TForm1\n  Data = {0G}\nend", "line 2: invalid binary data"},
      {"object Form1: TForm1\n  Data = {0A0B\n", "line 2: '}' expected"},
      {"object Form1: TForm1\n  Left = ;\nend", "line 2: invalid character ';'"},
      {"object Form1: TForm1\nend\nobject Form2: TForm2\nend", "line 3: text after the end of the form"},
  };
  for (const auto& [text, message] : cases) {
    try {
      ParseFormDescription(text);
      // Reached only when the parser accepted the text; the loop then goes on with the other
      // cases.
      ADD_FAILURE() << "no error for: " << text;
    } catch (const EParserError& e) {
      EXPECT_EQ(e.Message, message) << text;
    }
  }
}

}  // namespace
