/*
 * Runs the speed button's click handler and fills its published properties from a form
 * description, passing names it does not know to the base control.
 */
#include "platform/vcl/buttons.h"

#include "platform/vcl/form_reader.h"

void TSpeedButton::Click() {
  // Without a handler a click does nothing.
  if (OnClick) OnClick(this);
}

bool TSpeedButton::ReadProperty(const TReader& reader, const std::string& name, const TFormValue& value) {
  if (SameText(name, "Caption")) {
    Caption = reader.String(value);
  } else if (SameText(name, "Flat")) {
    Flat = reader.Boolean(value);
  } else if (SameText(name, "Glyph.Data")) {
    Glyph->ReadData(reader.Binary(value));
  } else if (SameText(name, "OnClick")) {
    OnClick = reader.Handler<TNotifyEvent>(value);
  } else {
    return TControl::ReadProperty(reader, name, value);
  }
  return true;
}
