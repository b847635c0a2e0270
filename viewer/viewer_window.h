// The fax viewer's window: a tool bar (pages, zoom, rotation, the two exports), the page in a
// scroll area, and a status bar that tells the page, its damage, and a new fax that arrived.
#pragma once

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Int_Input.H>
#include <FL/Fl_Scroll.H>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "viewer/fax_document.h"
#include "viewer/fax_sending.h"
#include "viewer/file_identity.h"
#include "viewer/follow_file.h"
#include "viewer/page_view.h"
#include "viewer/zoom.h"

// The window's layout, in pixels.
inline constexpr int kViewerWidth = 900;
inline constexpr int kViewerHeight = 700;
inline constexpr int kToolBarHeight = 32;
inline constexpr int kStatusBarHeight = 26;
inline constexpr int kOfferWidth = 330;  // the new fax's part at the right of the status bar

inline constexpr const char* kViewerTitle = "Kelvofax Viewer";

// The status bar's colours, as 0xRRGGBB: a new fax to show, a page or file with damage.
inline constexpr unsigned kOfferRgb = 0xFFE880;
inline constexpr unsigned kDamageRgb = 0xFFC8C8;

class ViewerWindow : public Fl_Double_Window {
 public:
  // The window on the fax at `winPath` (a Windows path).
  ViewerWindow(const std::string& winPath, FollowFile follow);
  ~ViewerWindow() override;

  int handle(int event) override;
  void resize(int x, int y, int w, int h) override;

 private:
  void BuildToolBar();
  void BuildStatusBar();
  // Opens the fax anew: the file's present content, from its first page.
  void Open();
  // Shows page `page`, held within the fax's pages, from its top left.
  void ShowPage(uint32_t page);
  // Draws the page anew at the zoom: from its top left, or with the part shown staying in the
  // middle of the view.
  enum class Place { TopLeft, KeepMiddle };
  void ApplyZoom(Place place);
  void SetZoom(Zoom zoom);
  void Rotate(int quarterTurns);
  void ScrollBy(int dx, int dy);
  void Save(bool pdf);
  // Carries out the key of the event; false for a key that is not the viewer's.
  bool Command();
  void ShowStatus(const std::string& text, Fl_Color color);
  void ShowPageStatus();
  // Offers or opens a new fax under the followed name, or one received into its folder.
  void Follow();
  // The next fax to offer: the followed name's new one, else one received since; empty for none.
  std::string NewFax(FileIdentity* identity) const;
  // Opens the fax offered (or `winPath`), no longer offered from then on.
  void ShowFax(const std::string& winPath);
  void SendFax();
  void SendingJob(const std::string& job);
  void SendingEnded(const std::string& failure);
  static void Poll(void* window);

  std::string win_path_;
  std::filesystem::path host_path_;
  std::string followed_win_path_;      // the name followed (the fax folder's Default.ovx)
  FileIdentity followed_seen_;         // of the fax last shown under that name
  std::set<std::string> folder_seen_;  // the other faxes of its folder already there or shown
  std::string offered_win_path_;
  FollowFile follow_;
  std::unique_ptr<FaxDocument> document_;
  FileIdentity shown_;    // of the file when it was opened
  FileIdentity offered_;  // of the new fax offered, if any
  uint32_t page_ = 0;
  std::map<uint32_t, int> turns_;  // quarter turns of the pages the user turned
  Zoom zoom_;

  Fl_Int_Input* page_input_;
  Fl_Box* page_count_;
  Fl_Scroll* scroll_;
  PageView* view_;
  Fl_Box* status_;
  Fl_Group* offer_;
  Fl_Box* offer_text_;
  std::string title_, page_count_text_, status_text_, offer_label_;
  FaxSending sending_;
  std::string sending_to_, sending_job_;
};
