// The base class of the pack's components.
#pragma once

#include <string>

#include "platform/vcl/component.h"

class TOrvBaseComponent : public TComponent {
 public:
  using TComponent::TComponent;

  // The pack's version; it cannot be changed and is not stored with forms.
  std::string Version() const { return "v4.05"; }
  void SetVersion(const std::string& /*value*/) {}
};
