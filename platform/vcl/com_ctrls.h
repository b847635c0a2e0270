// The status bar with its panels.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/controls.h"
#include "platform/vcl/property.h"

class TStatusBar;

class TStatusPanel {
 public:
  TProperty<std::string> Text;  // ANSI code page
  int Width = 50;

  bool ReadProperty(const TReader& reader, const std::string& name, const TFormValue& value);
};

class TStatusPanels {
 public:
  explicit TStatusPanels(TStatusBar* bar) : bar_(bar) {}

  TStatusPanel* Add();
  void Clear() { panels_.clear(); }
  int Count() const { return static_cast<int>(panels_.size()); }

  // `Panels->Items[0]->Text`, as programs of the library write it.
  class TItems {
   public:
    explicit TItems(const TStatusPanels* panels) : panels_(panels) {}
    TStatusPanel* operator[](int index) const {
      return panels_->panels_.at(static_cast<size_t>(index)).get();
    }

   private:
    const TStatusPanels* panels_;
  };
  const TItems Items{this};

 private:
  TStatusBar* bar_;
  std::vector<std::unique_ptr<TStatusPanel>> panels_;
};

class TStatusBar : public TControl {
 public:
  using TControl::TControl;
  // Left to right; the last one reaches the bar's right end.
  const std::unique_ptr<TStatusPanels> Panels = std::make_unique<TStatusPanels>(this);

  bool ReadProperty(const TReader& reader, const std::string& name, const TFormValue& value) override;

 private:
  friend class TStatusPanels;
};
