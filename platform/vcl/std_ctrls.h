// Labels, push buttons and one-line edits.
#pragma once

#include <string>

#include "platform/vcl/controls.h"
#include "platform/vcl/object.h"

class TLabel : public TControl {
 public:
  using TControl::Caption;
  using TControl::TControl;

  bool ReadProperty(const TReader& reader, const std::string& name, const TFormValue& value) override;
};

class TButton : public TControl {
 public:
  using TControl::Caption;
  using TControl::TControl;
  TNotifyEvent OnClick;

  // What a press of the button does: the OnClick handler, if one is assigned.
  virtual void Click();

  bool ReadProperty(const TReader& reader, const std::string& name, const TFormValue& value) override;
};

class TEdit : public TControl {
 public:
  explicit TEdit(TComponent* owner);
  // What the edit holds (ANSI code page); the user's typing lands here at once.
  TProperty<std::string> Text;

  bool ReadProperty(const TReader& reader, const std::string& name, const TFormValue& value) override;
};
