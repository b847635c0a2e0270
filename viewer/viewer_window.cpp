#include "viewer/viewer_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>

#include <algorithm>

#include "export/fax_export.h"
#include "platform/win/files/win_path.h"

namespace {

constexpr double kPollSeconds = 0.25;

std::filesystem::path FolderOf(const std::filesystem::path& file) { return file.parent_path(); }
constexpr int kScrollStep = 48;
Fl_Color ColorOf(unsigned rgb) {
  return fl_rgb_color(static_cast<uchar>(rgb >> 16), static_cast<uchar>(rgb >> 8), static_cast<uchar>(rgb));
}

const Fl_Color kOfferColor = ColorOf(kOfferRgb);
const Fl_Color kDamageColor = ColorOf(kDamageRgb);

// A tool bar button at `x`, which moves on past it.
Fl_Button* ToolButton(int& x, int width, const char* label, const char* tip, Fl_Callback* callback,
                      void* window) {
  // FLTK adds a new widget to the group that is open at that moment, so this must be called
  // between the tool bar's constructor and its end().
  auto* button = new Fl_Button(x, 4, width, kToolBarHeight - 8, label);
  button->tooltip(tip);
  button->callback(callback, window);
  button->clear_visible_focus();  // the keys stay with the page
  // Leaves a gap of 4 pixels: a button of width 56 at x = 4 moves x to 64.
  x += width + 4;
  return button;
}

// FLTK draws "@..." in a label as a symbol; "@@" is the character itself.
std::string LabelText(const std::string& text) {
  // A file name such as "a@b" becomes "a@@b", which FLTK draws as "a@b" again.
  std::string label;
  for (char c : text) label += c == '@' ? "@@" : std::string(1, c);
  return label;
}

// Adding 0.5 before the cut to int rounds to the nearest percent: 2.0 / 3 gives 67.17 and so
// "67%", 1.0 / 3 gives "33%".
std::string Percent(double scale) { return std::to_string(static_cast<int>(scale * 100 + 0.5)) + "%"; }

}  // namespace

ViewerWindow::ViewerWindow(const std::string& winPath, FollowFile follow)
    : Fl_Double_Window(kViewerWidth, kViewerHeight, kViewerTitle),
      win_path_(winPath),
      followed_win_path_(winPath),
      follow_(follow),
      sending_([this](const std::string& job) { SendingJob(job); },
               [this](const std::string& failure) { SendingEnded(failure); }) {
  BuildToolBar();
  scroll_ = new Fl_Scroll(0, kToolBarHeight, kViewerWidth, kViewerHeight - kToolBarHeight - kStatusBarHeight);
  scroll_->box(FL_FLAT_BOX);
  scroll_->scrollbar.clear_visible_focus();
  scroll_->hscrollbar.clear_visible_focus();
  view_ = new PageView(scroll_->x(), scroll_->y(), scroll_->w(), scroll_->h());
  view_->OnKey = [this] { return Command(); };
  scroll_->end();
  BuildStatusBar();
  resizable(scroll_);
  end();
  // The faxes in the folder now are not new.
  std::error_code ec;
  const std::filesystem::path folder = FolderOf(win::ResolveWinPath(winPath).host);
  if (follow_ == FollowFile::Yes) {
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
      folder_seen_.insert(entry.path().filename().string());
  }
  ShowFax(winPath);
  if (follow_ == FollowFile::Yes) Fl::add_timeout(kPollSeconds, Poll, this);
}

// A pending timeout holds the bare window pointer and would call Follow on a destroyed window.
// Removing it is harmless when none was set.
ViewerWindow::~ViewerWindow() { Fl::remove_timeout(Poll, this); }

void ViewerWindow::BuildToolBar() {
  int x = 4;
  auto* tool_bar = new Fl_Group(0, 0, kViewerWidth, kToolBarHeight);
  ToolButton(
      x, 56, "@<", "Previous page (Page Up)",
      [](Fl_Widget*, void* w) {
        auto& self = *static_cast<ViewerWindow*>(w);
        self.ShowPage(self.page_ - 1);
      },
      this);
  ToolButton(
      x, 56, "@>", "Next page (Page Down)",
      [](Fl_Widget*, void* w) {
        auto& self = *static_cast<ViewerWindow*>(w);
        self.ShowPage(self.page_ + 1);
      },
      this);
  page_input_ = new Fl_Int_Input(x, 4, 48, kToolBarHeight - 8);
  page_input_->tooltip("Go to page (G)");
  page_input_->when(FL_WHEN_ENTER_KEY_ALWAYS);
  page_input_->callback(
      [](Fl_Widget*, void* w) {
        auto& self = *static_cast<ViewerWindow*>(w);
        self.ShowPage(static_cast<uint32_t>(std::max(1, std::atoi(self.page_input_->value()))));
        self.view_->take_focus();
      },
      this);
  x += 52;
  page_count_ = new Fl_Box(x, 4, 64, kToolBarHeight - 8);
  page_count_->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  x += 68;
  ToolButton(
      x, 76, "Fit width", "Fit the page's width (W)",
      [](Fl_Widget*, void* w) { static_cast<ViewerWindow*>(w)->SetZoom({ZoomMode::FitWidth}); }, this);
  ToolButton(
      x, 70, "Fit page", "Fit the whole page (F)",
      [](Fl_Widget*, void* w) { static_cast<ViewerWindow*>(w)->SetZoom({ZoomMode::FitPage}); }, this);
  ToolButton(
      x, 52, "100%", "One screen pixel a fax pixel (1)",
      [](Fl_Widget*, void* w) {
        static_cast<ViewerWindow*>(w)->SetZoom({ZoomMode::Fixed, 1});
      },
      this);
  ToolButton(
      x, 30, "-", "Zoom out (-, Ctrl+wheel)",
      [](Fl_Widget*, void* w) {
        auto& self = *static_cast<ViewerWindow*>(w);
        self.SetZoom({ZoomMode::Fixed, ZoomedOut(self.view_->Scale())});
      },
      this);
  ToolButton(
      x, 30, "+", "Zoom in (+, Ctrl+wheel)",
      [](Fl_Widget*, void* w) {
        auto& self = *static_cast<ViewerWindow*>(w);
        self.SetZoom({ZoomMode::Fixed, ZoomedIn(self.view_->Scale())});
      },
      this);
  ToolButton(
      x, 64, "Rotate", "Turn the page a quarter clockwise (R; Shift+R back)",
      [](Fl_Widget*, void* w) { static_cast<ViewerWindow*>(w)->Rotate(1); }, this);
  ToolButton(
      x, 100, "Save as PDF", "The whole fax as a PDF file",
      [](Fl_Widget*, void* w) { static_cast<ViewerWindow*>(w)->Save(true); }, this);
  ToolButton(
      x, 104, "Save as TIFF", "The whole fax as one Group 4 TIFF file",
      [](Fl_Widget*, void* w) { static_cast<ViewerWindow*>(w)->Save(false); }, this);
  ToolButton(
      x, 70, "Send...", "Send the fax through the fax server to a number",
      [](Fl_Widget*, void* w) { static_cast<ViewerWindow*>(w)->SendFax(); }, this);
  tool_bar->resizable(nullptr);  // the buttons keep their places
  tool_bar->end();
}

void ViewerWindow::BuildStatusBar() {
  const int status_top = kViewerHeight - kStatusBarHeight;
  auto* status_bar = new Fl_Group(0, status_top, kViewerWidth, kStatusBarHeight);
  // What grows with the window: the status text, while the offer keeps to the right end.
  status_bar->resizable(new Fl_Box(0, status_top, kViewerWidth - kOfferWidth, kStatusBarHeight));
  status_ = new Fl_Box(0, status_top, kViewerWidth, kStatusBarHeight);
  status_->box(FL_THIN_DOWN_BOX);
  status_->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
  // Over the right end of the status bar while a new fax is offered.
  offer_ = new Fl_Group(kViewerWidth - kOfferWidth, status_top, kOfferWidth, kStatusBarHeight);
  offer_->box(FL_THIN_DOWN_BOX);
  offer_->color(kOfferColor);
  offer_text_ = new Fl_Box(offer_->x() + 4, status_top + 1, kOfferWidth - 112, kStatusBarHeight - 2);
  offer_text_->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
  auto* show = new Fl_Button(offer_->x() + kOfferWidth - 104, status_top + 2, 100, kStatusBarHeight - 4,
                             "Show it (F5)");
  show->clear_visible_focus();
  show->callback(
      [](Fl_Widget*, void* w) {
        auto& self = *static_cast<ViewerWindow*>(w);
        self.ShowFax(self.offered_win_path_);
      },
      this);
  offer_->end();
  offer_->hide();
  status_bar->end();
}

// Used for the first load, for a fax that arrives while no page is shown, and when the user
// accepts an offer. Turns belong to the old content and are dropped, while the zoom is kept.
void ViewerWindow::Open() {
  offer_->hide();
  offered_ = {};
  host_path_ = win::ResolveWinPath(win_path_).host;
  // Taken before the document is read: if the file is replaced in between, the next poll sees a
  // different identity and offers it, instead of taking the older content for current.
  shown_ = IdentityOf(host_path_);
  document_ = std::make_unique<FaxDocument>(win_path_);
  turns_.clear();
  // FLTK keeps only the pointer given to label(), so the text must live in a member. The same
  // holds for the page count, status and offer texts.
  title_ = host_path_.filename().string() + " - " + kViewerTitle;  // a caption draws no symbols
  label(title_.c_str());
  // No real page has number 0, so ShowPage(1) does not take its early return and draws the new
  // document.
  page_ = 0;
  ShowPage(1);
  view_->take_focus();
}

void ViewerWindow::ShowPage(uint32_t page) {
  const uint32_t count = document_->PageCount();
  // With no pages the upper bound is still 1, as std::clamp needs bounds in order; page_ is then 1
  // and the count tells that there is no page.
  page = std::clamp<uint32_t>(page, 1, std::max<uint32_t>(count, 1));
  // Asking for the current page leaves its scroll position alone.
  if (page == page_) return;
  page_ = page;
  page_input_->value(count > 0 ? std::to_string(page_).c_str() : "");
  page_count_text_ = "of " + std::to_string(count);
  page_count_->label(page_count_text_.c_str());
  ApplyZoom(Place::TopLeft);
}

// Without pages an empty ShownPage is drawn, and ScaleFor then returns the zoom's own scale rather
// than dividing by zero.
void ViewerWindow::ApplyZoom(Place place) {
  ShownPage page;
  if (document_->PageCount() > 0) page = MakeShownPage(document_->PageAt(page_).rows, turns_[page_]);
  const double scale =
      ScaleFor(zoom_, page.width, page.height, scroll_->w(), scroll_->h(), Fl::scrollbar_size());
  // The point in the middle of the view, as a share of the page, stays in the middle.
  const double old_width = std::max(1, view_->w()), old_height = std::max(1, view_->h());
  // Measured before Show, since the view's size differs afterwards. With a view 1000 wide, an 800
  // wide scroll area and position 100, the middle is 500 / 1000 = 0.5; if the view becomes 2000
  // wide, the new position is 1000 - 400 = 600.
  const double middle_x = (scroll_->xposition() + scroll_->w() / 2.0) / old_width;
  const double middle_y = (scroll_->yposition() + scroll_->h() / 2.0) / old_height;
  view_->Show(std::move(page), scale, scroll_->w(), scroll_->h());
  if (place == Place::TopLeft) {
    scroll_->scroll_to(0, 0);
  } else {
    // ScrollBy takes a distance, so the present position is subtracted from the target; going
    // through it also holds the result within the page.
    ScrollBy(static_cast<int>(middle_x * view_->w() - scroll_->w() / 2.0) - scroll_->xposition(),
             static_cast<int>(middle_y * view_->h() - scroll_->h() / 2.0) - scroll_->yposition());
  }
  scroll_->redraw();
  ShowPageStatus();
}

void ViewerWindow::SetZoom(Zoom zoom) {
  zoom_ = zoom;
  ApplyZoom(Place::KeepMiddle);
}

void ViewerWindow::Rotate(int quarterTurns) {
  if (document_->PageCount() == 0) return;
  // The sum stays within 0 to 3 because callers pass 1 or 3. A turn back is passed as 3, since -1
  // % 4 is -1 in C++.
  turns_[page_] = (turns_[page_] + quarterTurns) % 4;
  ApplyZoom(Place::TopLeft);
}

void ViewerWindow::ScrollBy(int dx, int dy) {
  // The view's scroll bars are there when the page is larger than the view.
  const int bar = Fl::scrollbar_size();
  // A page too tall brings the vertical bar, which costs width; one too wide costs height. With a
  // 16 pixel bar, a 900 x 642 area and a 1200 x 1000 view, x may go up to 1200 - 884 = 316.
  const int shown_width = scroll_->w() - (view_->h() > scroll_->h() ? bar : 0);
  const int shown_height = scroll_->h() - (view_->w() > scroll_->w() ? bar : 0);
  // The inner max keeps the upper bound from going below 0 when the page is smaller than the area.
  const int x = std::clamp(scroll_->xposition() + dx, 0, std::max(0, view_->w() - shown_width));
  const int y = std::clamp(scroll_->yposition() + dy, 0, std::max(0, view_->h() - shown_height));
  scroll_->scroll_to(x, y);
}

void ViewerWindow::Save(bool pdf) {
  if (document_->PageCount() == 0) return;
  Fl_Native_File_Chooser chooser(Fl_Native_File_Chooser::BROWSE_SAVE_FILE);
  chooser.title(pdf ? "Save as PDF" : "Save as TIFF");
  chooser.filter(pdf ? "PDF\t*.pdf" : "TIFF\t*.{tif,tiff}");
  const std::string extension = pdf ? ".pdf" : ".tif";
  const std::string preset = std::filesystem::path(host_path_).replace_extension(extension).string();
  chooser.preset_file(preset.c_str());
  chooser.options(Fl_Native_File_Chooser::SAVEAS_CONFIRM);
  if (chooser.show() != 0 || !chooser.filename() || !*chooser.filename()) return;
  std::filesystem::path file = chooser.filename();
  if (ExportFormatOf(file) != (pdf ? ExportFormat::Pdf : ExportFormat::Tiff)) file += extension;
  std::string error = ExportFax(document_->OpenedWinPath(), file, FaxCoding::Group4);
  ShowStatus(error.empty() ? "Saved " + file.string() : "Not saved: " + error,
             error.empty() ? FL_BACKGROUND_COLOR : kDamageColor);
}

void ViewerWindow::ShowStatus(const std::string& text, Fl_Color color) {
  status_text_ = LabelText(text);
  status_->label(status_text_.c_str());
  status_->color(color);
  status_->redraw();
}

void ViewerWindow::ShowPageStatus() {
  const std::string file = host_path_.string();
  if (document_->PageCount() == 0) {
    // Only a file that did not exist when opened counts as waiting; one that exists but yields no
    // pages shows its error.
    bool waiting = follow_ == FollowFile::Yes && !shown_.exists;
    ShowStatus(
        waiting ? "No fax yet: the next one to arrive in " + host_path_.parent_path().string() + " shows here"
                : file + ": " + document_->Error(),
        waiting ? FL_BACKGROUND_COLOR : kDamageColor);
    return;
  }
  const FaxDocument::Page& page = document_->PageAt(page_);
  const std::string number =
      "Page " + std::to_string(page_) + " of " + std::to_string(document_->PageCount());
  if (!page.error.empty()) {
    ShowStatus(number + " is damaged: " + page.error + " (shown: the " + std::to_string(page.rows.height) +
                   " lines before it)",
               kDamageColor);
    return;
  }
  ShowStatus(number + "   " + (page.rows.fine ? "fine" : "standard") + " resolution   " +
                 Percent(view_->Scale()) + "   " + file,
             FL_BACKGROUND_COLOR);
}

void ViewerWindow::ShowFax(const std::string& winPath) {
  win_path_ = winPath;
  const std::filesystem::path host = win::ResolveWinPath(winPath).host;
  if (winPath == followed_win_path_) {
    followed_seen_ = IdentityOf(host);
  } else {
    folder_seen_.insert(host.filename().string());
  }
  Open();
}

std::string ViewerWindow::NewFax(FileIdentity* identity) const {
  const std::filesystem::path followed = win::ResolveWinPath(followed_win_path_).host;
  if (FileIdentity now = IdentityOf(followed); now.exists && !(now == followed_seen_)) {
    *identity = now;
    return followed_win_path_;
  }
  // A fax that `kelvofax receive` brought in: an OVX file new in the folder.
  const std::string folder = followed_win_path_.substr(0, followed_win_path_.rfind('\\') + 1);
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(FolderOf(followed), ec)) {
    const std::string name = entry.path().filename().string();
    if (folder_seen_.count(name) || ExportFormatOf(entry.path()) || entry.path().extension() != ".ovx")
      continue;
    *identity = IdentityOf(entry.path());
    return folder + name;
  }
  return "";
}

void ViewerWindow::Follow() {
  FileIdentity now;
  const std::string fax = NewFax(&now);
  if (fax.empty() || (fax == offered_win_path_ && now == offered_)) return;
  if (document_->PageCount() == 0) {
    ShowFax(fax);
    return;
  }
  offered_ = now;
  offered_win_path_ = fax;
  uint32_t pages = 0;
  ReadPageCount(fax.c_str(), &pages);
  offer_label_ = std::string(fax == followed_win_path_ ? "New fax arrived: " : "Fax received: ") +
                 std::to_string(pages) + (pages == 1 ? " page" : " pages");
  offer_text_->label(offer_label_.c_str());
  offer_->show();
  offer_->redraw();
}

void ViewerWindow::SendFax() {
  if (document_->PageCount() == 0) return;
  if (sending_.Busy()) {
    ShowStatus("A fax is being sent to " + sending_to_ + "; wait for its end", kDamageColor);
    return;
  }
  const char* number = fl_input("Send this fax through the fax server to the number:", sending_to_.c_str());
  if (!number || !*number) return;
  sending_to_ = number;
  sending_job_.clear();
  if (!sending_.Start(document_->OpenedWinPath(), sending_to_)) {
    ShowStatus("Not sent: cannot start kelvofax send", kDamageColor);
    return;
  }
  ShowStatus("Sending to " + sending_to_ + " through the fax server...", FL_BACKGROUND_COLOR);
}

void ViewerWindow::SendingJob(const std::string& job) {
  sending_job_ = job;
  ShowStatus("Fax server job " + job + ": being sent to " + sending_to_, FL_BACKGROUND_COLOR);
}

void ViewerWindow::SendingEnded(const std::string& failure) {
  if (failure.empty()) {
    ShowStatus("Fax server job " + sending_job_ + ": sent to " + sending_to_, FL_BACKGROUND_COLOR);
  } else {
    ShowStatus("Not sent to " + sending_to_ + ": " + failure, kDamageColor);
  }
}

void ViewerWindow::Poll(void* window) {
  static_cast<ViewerWindow*>(window)->Follow();
  // Set again after each run, because an FLTK timeout fires once.
  Fl::repeat_timeout(kPollSeconds, Poll, window);
}

void ViewerWindow::resize(int x, int y, int w, int h) {
  Fl_Double_Window::resize(x, y, w, h);
  // Resizing may come before Open has made the document. A fitted zoom gets a new scale here, a
  // fixed one keeps its own.
  if (document_) ApplyZoom(Place::KeepMiddle);
}

int ViewerWindow::handle(int event) {
  if (event == FL_MOUSEWHEEL && Fl::event_ctrl() && Fl::event_dy() != 0) {
    // Handled before the base class, which would pass the wheel to the scroll area. A negative dy
    // is the wheel turned up.
    SetZoom({ZoomMode::Fixed, Fl::event_dy() < 0 ? ZoomedIn(view_->Scale()) : ZoomedOut(view_->Scale())});
    return 1;
  }
  if (Fl_Double_Window::handle(event)) return 1;
  // FLTK sends FL_SHORTCUT for keys that the focused widget did not use; the page view calls
  // Command itself through OnKey.
  return event == FL_SHORTCUT && Command() ? 1 : 0;
}

// The keys of the viewer, as other viewers have them.
bool ViewerWindow::Command() {
  const int key = Fl::event_key();
  const char typed = Fl::event_length() > 0 ? Fl::event_text()[0] : '\0';
  switch (key) {
    case FL_Page_Down:
      ShowPage(page_ + 1);
      return true;
    case FL_Page_Up:
      ShowPage(page_ - 1);
      return true;
    case FL_Home:
      ShowPage(1);
      scroll_->scroll_to(0, 0);
      return true;
    case FL_End:
      ShowPage(document_->PageCount());
      return true;
    case FL_Up:
      ScrollBy(0, -kScrollStep);
      return true;
    case FL_Down:
      ScrollBy(0, kScrollStep);
      return true;
    case FL_Left:
      ScrollBy(-kScrollStep, 0);
      return true;
    case FL_Right:
      ScrollBy(kScrollStep, 0);
      return true;
    case FL_F + 5:
      if (offer_->visible()) ShowFax(offered_win_path_);
      return true;
    default:
      break;
  }
  switch (typed) {
    case '+':
    case '=':
      SetZoom({ZoomMode::Fixed, ZoomedIn(view_->Scale())});
      return true;
    case '-':
      SetZoom({ZoomMode::Fixed, ZoomedOut(view_->Scale())});
      return true;
    case '1':
      SetZoom({ZoomMode::Fixed, 1});
      return true;
    case 'w':
      SetZoom({ZoomMode::FitWidth});
      return true;
    case 'f':
      SetZoom({ZoomMode::FitPage});
      return true;
    case 'r':
      Rotate(1);
      return true;
    case 'R':
      Rotate(3);
      return true;
    case 'g':
      page_input_->take_focus();
      page_input_->position(0, page_input_->size());
      return true;
    default:
      return false;
  }
}
