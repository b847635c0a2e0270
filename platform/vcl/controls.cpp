/*
 * Passes changes of a control's text or state on to the window that shows its form, and reads the
 * shared layout properties from form data. The callbacks set in the constructor all end in
 * Changed, which does nothing while there is no form or window.
 */
#include "platform/vcl/controls.h"

#include "platform/vcl/backend.h"
#include "platform/vcl/form_reader.h"
#include "platform/vcl/forms.h"

TControl::TControl(TComponent* owner) : TComponent(owner) {
  Enabled.OnChanged([this] { Changed(); });
  Visible.OnChanged([this] { Changed(); });
  Caption.OnChanged([this] { Changed(); });
}

TForm* TControl::Parent() const { return dynamic_cast<TForm*>(Owner()); }

void TControl::Changed() {
  // A form is itself a control and reports to its own window; its owner need not be a form.
  TForm* form = dynamic_cast<TForm*>(this);
  if (!form) form = Parent();
  if (form && form->Window()) form->Window()->Changed(this);
}

bool TControl::ReadProperty(const TReader& reader, const std::string& name, const TFormValue& value) {
  if (SameText(name, "Left")) {
    Left = reader.Integer(value);
  } else if (SameText(name, "Top")) {
    Top = reader.Integer(value);
  } else if (SameText(name, "Width")) {
    Width = reader.Integer(value);
  } else if (SameText(name, "Height")) {
    Height = reader.Integer(value);
  } else if (SameText(name, "TabOrder")) {
    TabOrder = reader.Integer(value);
  } else if (SameText(name, "Enabled")) {
    Enabled = reader.Boolean(value);
  } else if (SameText(name, "Visible")) {
    Visible = reader.Boolean(value);
  } else {
    return false;
  }
  return true;
}
