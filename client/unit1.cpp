#include "client/unit1.h"

#include <cstdio>

#include "client/fax_folder.h"
#include "client/unit1_form.h"
#include "installer/install_rules.h"
#include "installer/unit_install_driver.h"
#include "pack/orv_exceptions.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/ini_file.h"
#include "platform/vcl/printers.h"
#include "platform/win/base/ascii.h"
#include "platform/win/base/last_error.h"
#include "platform/win/files/code_page.h"
#include "platform/win/files/file_copy.h"
#include "platform/win/files/machine.h"
#include "platform/win/files/profile.h"
#include "platform/win/files/rtl_file.h"
#include "platform/win/files/win_path.h"
#include "platform/win/kernel/format_message.h"
#include "platform/win/modules/modules.h"
#include "platform/win/windows/win_messages.h"

// Filled when the application creates the main window; a form made for a single command leaves it
// null.
TForm1* Form1 = nullptr;

namespace {

// The program's texts are in code page 936.
// "虚拟传真打印机已经安装成功啦！": the virtual fax printer has been installed successfully.
constexpr const char* kAlreadyInstalled =
    "\xD0\xE9\xC4\xE2\xB4\xAB\xD5\xE6\xB4\xF2\xD3\xA1\xBB\xFA\xD2\xD1\xBE\xAD\xB0\xB2\xD7\xB0\xB3\xC9\xB9\xA6\xC0\xB2\xA3\xA1";
// "选择传真文件存放目录": choose the folder where fax files are stored.
constexpr const char* kChooseFaxFolder =
    "\xD1\xA1\xD4\xF1\xB4\xAB\xD5\xE6\xCE\xC4\xBC\xFE\xB4\xE6\xB7\xC5\xC4\xBF\xC2\xBC";

// The file every fax arrives in: the driver interface's FileName in the form.
constexpr const char* kReceivedFax = "C:\\Default.ovx";

// Both are compared with whole entries of the printer list, which is why the second one includes
// its port.
constexpr const char* kNtPrinter = "OVX Fax Printer";
constexpr const char* k9xPrinter = "Print to Fax on PRINTFAX:";

// The program's own file inside the machine.
std::string ProgramFile() {
  char file[260] = {};
  GetModuleFileNameA(0, file, sizeof file);
  return file;
}

bool Listed(const char* printer) { return Printer()->Printers->IndexOf(printer) >= 0; }

// The fax printer is installed when it is listed and its driver's file is in place: a printer
// whose driver file was removed does not print, and the button installs it again.
bool FaxPrinterInstalled() {
  if (IsWindowsNT()) return Listed(kNtPrinter) && rtl::Exists(PrinterDriverFolder() + "OVXPDENT.DLL");
  return Listed(k9xPrinter) && rtl::Exists(AddTrailingBackslash(SystemFolder()) + "OVXGEN.DRV");
}

// Moves the received fax to the first free "UnsavedN.ovx" beside it; where it is now.
std::string KeepUnsavedFax() {
  const std::string folder = win::WinFolderOf(kReceivedFax);
  for (int n = 1; n < 10000; ++n) {
    const std::string kept = folder + "Unsaved" + std::to_string(n) + ".ovx";
    if (rtl::Exists(kept)) continue;
    if (rtl::Rename(kReceivedFax, kept) == 0) return kept;
    break;
  }
  return kReceivedFax;
}

}  // namespace

std::string SettingsFileName(const std::string& program_file) {
  std::string name = win::LowerAscii(win::WinFileNameOf(program_file));
  // Swaps the last three characters, so "C:\FAX\Client.EXE" gives "client.ini". The program's name
  // has to end in a three-letter extension for this to work out.
  return name.substr(0, name.size() >= 3 ? name.size() - 3 : 0) + "ini";
}

std::string ClientSettingsFile() { return SettingsFileName(ProgramFile()); }

std::string PageBaseName(const std::string& save_file) {
  std::string name = win::WinFileNameOf(save_file);
  size_t dot = name.find('.');
  // The first dot counts: "scan.v2.bmp" gives "scan". A name that begins with a dot is kept whole,
  // as nothing would be left of it.
  return dot != std::string::npos && dot > 0 ? name.substr(0, dot) : name;
}

TForm1::TForm1(TComponent* Owner, TForm1Use use) : TForm(Owner), use_(use) {
  if (use == TForm1Use::Action) SetDesigning(true);
  BindField("Label1", Label1);
  BindField("Button1", Button1);
  BindField("Edit1", Edit1);
  BindField("SpeedButton1", SpeedButton1);
  BindField("Button2", Button2);
  BindField("Button3", Button3);
  BindField("StatusBar1", StatusBar1);
  BindField("OrvFaxDriverInterface1", OrvFaxDriverInterface1);
  BindField("OrvFaxUnpacker1", OrvFaxUnpacker1);
  BindField("OpenDialog1", OpenDialog1);
  BindField("OpenDialog2", OpenDialog2);
  BindField("SaveDialog1", SaveDialog1);
  BindField("SaveDialog2", SaveDialog2);
  BindHandler("FormCreate", &TForm1::FormCreate);
  BindHandler("FormClose", &TForm1::FormClose);
  BindHandler("Button1Click", &TForm1::Button1Click);
  BindHandler("SpeedButton1Click", &TForm1::SpeedButton1Click);
  BindHandler("OrvFaxDriverInterface1DocEnd", &TForm1::OrvFaxDriverInterface1DocEnd);
  BindHandler("Button2Click", &TForm1::Button2Click);
  BindHandler("Button3Click", &TForm1::Button3Click);
  ReadForm(kForm1Description);
  status_text_ = StatusBar1->Panels->Items[0]->Text;
  // The unpacker reports its progress through every page; the status bar shows the page it is on.
  OrvFaxUnpacker1->SetOnStatus(
      [this](TComponent*, const std::string&, int page, int, int) { ShowConversionPage(page); });
}

void TForm1::FormCreate(TObject*) {
  settings_file_ = SettingsFileName(ProgramFile());
  TIniFile settings(settings_file_);
  Edit1->Text = settings.ReadString("config", "FaxDir", "D:\\");
  // A client killed while it copied a fax left the start of that copy in the fax folder.
  if (use_ == TForm1Use::Client) win::RemoveUnfinishedCopies(DefaultOvxIn(Edit1->Text).c_str());
}

// The folder is written only here, so a change made in the window reaches other readers of the
// settings file when it closes.
void TForm1::FormClose(TObject*, TCloseAction&) {
  TIniFile settings(settings_file_);
  settings.WriteString("config", "FaxDir", Edit1->Text);
}

void TForm1::Button1Click(TObject*) {
  std::string folder;
  // A cancelled dialog leaves the folder as it was.
  if (SelectDirectory(kChooseFaxFolder, folder)) Edit1->Text = folder;
}

// The copy appears whole or not at all. One that fails is not a lost fax: it is kept under a
// name of its own, which the next fax does not replace; the user learns which fax, where it
// went and where it is, and the printing side why it did not arrive.
void TForm1::OrvFaxDriverInterface1DocEnd(TObject*) {
  if (CopyFileA(kReceivedFax, DefaultOvxIn(Edit1->Text).c_str(), FALSE)) {
    StatusBar1->Panels->Items[0]->Text = status_text_;
    return;
  }
  const DWORD error = GetLastError();
  const std::string kept = KeepUnsavedFax();
  OrvFaxDriverInterface1->FaxError = error;
  OrvFaxDriverInterface1->FaxKeptIn = kept;
  std::string report = "Fax \"" + OrvFaxDriverInterface1->DocumentName() + "\" not saved in " +
                       Edit1->Text.Get() + ": " + win::SystemErrorText(error) +
                       (kept == kReceivedFax ? " It is still in " : " It is kept in ") + kept + ".";
  StatusBar1->Panels->Items[0]->Text = report;
  std::fprintf(stderr, "kelvofax: %s\n", win::AnsiToUtf8(report).c_str());
}

void TForm1::SpeedButton1Click(TObject*) {
  if (FaxPrinterInstalled()) {
    MakeFaxPrinterDefault();
    ShowMessage(kAlreadyInstalled);
    return;
  }
  const std::string program_dir = win::CurrentMachine().ProgramDir();
  const std::string system_dir = win::CurrentMachine().SystemDir() + "\\";
  win::SetCurrentWinDirectory(program_dir);
  for (const char* support_file : {"Iconlib.dll", "Unidrv.dll"}) {
    if (rtl::Exists(program_dir + support_file)) {
      CopyFileA((program_dir + support_file).c_str(), (system_dir + support_file).c_str(), FALSE);
    }
  }
  InstallFaxPrinter();
  Printer()->Refresh();
  MakeFaxPrinterDefault();
}

// SetDefaultPrinter passes over a name that is not listed; with both listed, the 9x one wins.
void TForm1::MakeFaxPrinterDefault() {
  SetDefaultPrinter(kNtPrinter);
  SetDefaultPrinter(k9xPrinter);
}

void TForm1::SetDefaultPrinter(const std::string& name) {
  int index = Printer()->Printers->IndexOf(name);
  if (index < 0) return;
  Printer()->SetPrinterIndex(index);
  std::string device, driver, port;
  Printer()->GetPrinter(device, driver, port);
  // Windows keeps the default printer in this entry as "device,driver,port".
  WriteProfileStringA("Windows", "Device", (device + "," + driver + "," + port).c_str());
  // Tells running programs that the section has changed, so that they can take up the new default.
  SendMessageA(HWND_BROADCAST, WM_WININICHANGE, 0, reinterpret_cast<LPARAM>("Windows"));
}

void TForm1::Button2Click(TObject*) { ConvertPages(OpenDialog1, SaveDialog1, PageFormat::Bmp); }

void TForm1::Button3Click(TObject*) { ConvertPages(OpenDialog2, SaveDialog2, PageFormat::Tiff); }

// Cancelling either dialog ends this without an error and before any page. An exception from a
// page ends the loop, and the files of earlier pages are not removed here.
void TForm1::ConvertPages(TOpenDialog* open_dialog, TSaveDialog* save_dialog, PageFormat format) {
  open_dialog->FileName = "";
  save_dialog->FileName = "";
  const std::string program_dir = win::CurrentMachine().ProgramDir();
  win::SetCurrentWinDirectory(program_dir);
  open_dialog->InitialDir = program_dir;
  if (!open_dialog->Execute() || !save_dialog->Execute()) return;
  OrvFaxUnpacker1->SetInFileName(open_dialog->FileName);
  OrvFaxUnpacker1->SetOutFileName(save_dialog->FileName);
  const std::string base = PageBaseName(save_dialog->FileName);
  const std::string extension = format == PageFormat::Bmp ? ".bmp" : ".tif";
  // Set before the first page, because ShowConversionPage takes its total from this field.
  conversion_pages_ = OrvFaxUnpacker1->NumPages();
  if (conversion_pages_ == 0) throw EFax(std::string("The fax has no pages"));
  // Its destructor empties the page panel however the loop ends, by an exception too.
  struct ProgressCleared {
    TForm1* form;
    ~ProgressCleared() { form->ShowConversionPage(0); }
  } progress{this};
  for (int page = 1; page <= conversion_pages_; ++page) {
    // Saving as "scan.bmp" gives "scan1.bmp", "scan2.bmp" and so on; the extension follows the
    // format, not the name typed.
    OrvFaxUnpacker1->SetOutFileName(base + std::to_string(page) + extension);
    // Called before the page is unpacked, so that a listener already knows the file's name if
    // writing it fails.
    if (OnPageFileStarted) OnPageFileStarted(OrvFaxUnpacker1->OutFileName(), page, conversion_pages_);
    if (format == PageFormat::Bmp) {
      OrvFaxUnpacker1->UnpackPageToBmp(page);
    } else {
      OrvFaxUnpacker1->UnpackPageToTiff(page);
    }
    if (OnPageFileWritten) OnPageFileWritten(OrvFaxUnpacker1->OutFileName());
  }
}

// "3/10" in the status bar's second panel while page 3 of 10 is written; empty for 0.
void TForm1::ShowConversionPage(int page) {
  // Further reports for the same page stop here. The reset to 0 after each conversion matters for
  // this: otherwise page 1 of a fax following a one-page fax would be taken as already shown, with
  // the old total.
  if (page == shown_page_) return;
  shown_page_ = page;
  StatusBar1->Panels->Items[1]->Text =
      page ? std::to_string(page) + "/" + std::to_string(conversion_pages_) : "";
}

// Has to run before a TForm1 is made, as its form description names these classes.
void RegisterForm1Classes() {
  RegisterFaxDriverInterface();
  RegisterClass<TOrvFaxUnpacker>("TOrvFaxUnpacker");
}
