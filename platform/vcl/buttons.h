// The flat button with a picture.
#pragma once

#include <memory>
#include <string>

#include "platform/vcl/controls.h"
#include "platform/vcl/graphics.h"
#include "platform/vcl/object.h"

class TSpeedButton : public TControl {
 public:
  using TControl::Caption;
  using TControl::TControl;
  bool Flat = false;
  // Shown left of the caption; its bottom-left pixel's colour is transparent.
  const std::unique_ptr<TBitmap> Glyph = std::make_unique<TBitmap>();
  TNotifyEvent OnClick;

  virtual void Click();

  bool ReadProperty(const TReader& reader, const std::string& name, const TFormValue& value) override;
};
