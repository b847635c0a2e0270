// A shown form's FLTK window: the form's client area at its size, each control at its place.
#pragma once

#include <FL/Fl_Double_Window.H>
#include <FL/Fl_RGB_Image.H>

#include <map>
#include <memory>
#include <vector>

#include "platform/vcl/backend.h"

class TFltkFormWindow : public TFormWindow {
 public:
  explicit TFltkFormWindow(TForm* form);
  ~TFltkFormWindow() override;

  void Changed(TControl* control) override;

 private:
  void AddControl(TControl* control);
  void Place();

  TForm* form_;
  Fl_Double_Window* window_;
  std::map<TControl*, Fl_Widget*> widgets_;
  std::vector<std::vector<uint8_t>> pixels_;  // what the images draw from
  std::vector<std::unique_ptr<Fl_RGB_Image>> images_;
};
