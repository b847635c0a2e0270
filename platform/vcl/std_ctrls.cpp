/*
 * Lets a form description fill in labels, buttons and edits. Each ReadProperty takes the names its
 * class knows, without regard to case, and passes the others to TControl, whose answer it returns.
 */
#include "platform/vcl/std_ctrls.h"

#include "platform/vcl/form_reader.h"

bool TLabel::ReadProperty(const TReader& reader, const std::string& name, const TFormValue& value) {
  if (!SameText(name, "Caption")) return TControl::ReadProperty(reader, name, value);
  Caption = reader.String(value);
  return true;
}

void TButton::Click() {
  if (OnClick) OnClick(this);
}

bool TButton::ReadProperty(const TReader& reader, const std::string& name, const TFormValue& value) {
  if (SameText(name, "Caption")) {
    Caption = reader.String(value);
  } else if (SameText(name, "OnClick")) {
    OnClick = reader.Handler<TNotifyEvent>(value);
  } else {
    return TControl::ReadProperty(reader, name, value);
  }
  return true;
}

TEdit::TEdit(TComponent* owner) : TControl(owner) {
  // Assigning Text reports a change through this hook, while SetQuietly bypasses it, so typed text
  // is not echoed.
  Text.OnChanged([this] { Changed(); });
}

bool TEdit::ReadProperty(const TReader& reader, const std::string& name, const TFormValue& value) {
  if (!SameText(name, "Text")) return TControl::ReadProperty(reader, name, value);
  Text = reader.String(value);
  return true;
}
