// The client's main window: the fax folder, the install button and the two conversion
// buttons; every fax the printer finishes is copied into the fax folder.
#pragma once

#include <functional>
#include <string>

#include "client/orv_fax_driver_interface.h"
#include "platform/vcl/buttons.h"
#include "platform/vcl/com_ctrls.h"
#include "platform/vcl/file_dialogs.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/std_ctrls.h"
#include "unpacker/component/fax_unpacker.h"

// What the form is made for: the client, or a single action of it run from the command line
// (then nothing listens for the fax printer and the form never opens).
enum class TForm1Use { Client, Action };

class TForm1 : public TForm {
 public:
  TLabel* Label1 = nullptr;
  TButton* Button1 = nullptr;
  TEdit* Edit1 = nullptr;
  TSpeedButton* SpeedButton1 = nullptr;
  TButton* Button2 = nullptr;
  TButton* Button3 = nullptr;
  TStatusBar* StatusBar1 = nullptr;
  TOrvFaxDriverInterface* OrvFaxDriverInterface1 = nullptr;
  TOrvFaxUnpacker* OrvFaxUnpacker1 = nullptr;
  TOpenDialog* OpenDialog1 = nullptr;
  TOpenDialog* OpenDialog2 = nullptr;
  TSaveDialog* SaveDialog1 = nullptr;
  TSaveDialog* SaveDialog2 = nullptr;

  explicit TForm1(TComponent* Owner, TForm1Use use = TForm1Use::Client);

  void FormCreate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void Button1Click(TObject* Sender);
  void SpeedButton1Click(TObject* Sender);
  void OrvFaxDriverInterface1DocEnd(TObject* Sender);
  void Button2Click(TObject* Sender);
  void Button3Click(TObject* Sender);

  void SetDefaultPrinter(const std::string& name);

  // Told when a conversion starts on page `page` of `pages` and of every page file it has
  // written (its name, in the current directory).
  std::function<void(const std::string& file_name, int page, int pages)> OnPageFileStarted;
  std::function<void(const std::string& file_name)> OnPageFileWritten;

 private:
  void MakeFaxPrinterDefault();
  enum class PageFormat { Bmp, Tiff };
  void ConvertPages(TOpenDialog* open_dialog, TSaveDialog* save_dialog, PageFormat format);
  void ShowConversionPage(int page);

  TForm1Use use_;
  std::string settings_file_;
  std::string status_text_;   // the status bar's first panel while no fax failed to arrive
  int conversion_pages_ = 0;  // of the conversion running, for its progress
  int shown_page_ = 0;        // the page the status bar shows, 0 for none
};

extern TForm1* Form1;

// The program's title, "Kelvo传真服务器客户端 V2.5" (code page 936, as the program's texts are).
inline constexpr const char* kApplicationTitle =
    "Kelvo\xB4\xAB\xD5\xE6\xB7\xFE\xCE\xF1\xC6\xF7\xBF\xCD\xBB\xA7\xB6\xCB V2.5";

// The name of the settings file: the program's file name lower-cased with its last three
// characters replaced by "ini".
std::string SettingsFileName(const std::string& program_file);

// The settings file of the running client (kelvofax.ini in the Windows folder).
std::string ClientSettingsFile();

// The file-name part of a save name, cut before its first dot unless that is its first character.
std::string PageBaseName(const std::string& save_file);

// Makes the form's own component classes known to form descriptions.
void RegisterForm1Classes();
