// The visual components' common part: a place on the form and what the window shows of them.
#pragma once

#include <string>

#include "platform/vcl/component.h"
#include "platform/vcl/property.h"

class TForm;

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);

  // Pixels within the form's client area. The window takes them when it is shown.
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  int TabOrder = 0;
  TProperty<bool> Enabled = true;
  TProperty<bool> Visible = true;

  // The form the control sits on: its owner, when that is a form.
  TForm* Parent() const;

  bool ReadProperty(const TReader& reader, const std::string& name, const TFormValue& value) override;

 protected:
  // Tells the window that shows the control that its text or state changed.
  void Changed();

  // Published by the controls that show one (ANSI code page).
  TProperty<std::string> Caption;
};
