/*
 * Builds the status bar's panels, from code or from a form description, and ties each panel's text
 * to the bar so that a new text reports the bar as changed.
 */
#include "platform/vcl/com_ctrls.h"

#include "platform/vcl/form_reader.h"

bool TStatusPanel::ReadProperty(const TReader& reader, const std::string& name, const TFormValue& value) {
  if (SameText(name, "Text")) {
    Text = reader.String(value);
  } else if (SameText(name, "Width")) {
    Width = reader.Integer(value);
  } else {
    // A panel has no base class to ask; the bar turns this false into an EReadError.
    return false;
  }
  return true;
}

TStatusPanel* TStatusPanels::Add() {
  panels_.push_back(std::make_unique<TStatusPanel>());
  TStatusBar* bar = bar_;
  panels_.back()->Text.OnChanged([bar] { bar->Changed(); });
  return panels_.back().get();
}

bool TStatusBar::ReadProperty(const TReader& reader, const std::string& name, const TFormValue& value) {
  if (!SameText(name, "Panels")) return TControl::ReadProperty(reader, name, value);
  // Frees the panels already there, so pointers that Add returned earlier end here.
  Panels->Clear();
  for (const TFormItem& item : reader.Collection(value)) {
    TStatusPanel* panel = Panels->Add();
    for (const TFormProperty& property : item.Properties) {
      if (!panel->ReadProperty(reader, property.Name, property.Value)) {
        throw EReadError("Property " + property.Name + " does not exist");
      }
    }
  }
  return true;
}
