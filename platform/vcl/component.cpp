/*
 * Keeps the tree of components. The child's owner_ and the owner's components_ change together in
 * InsertComponent and RemoveComponent, which construction, destruction and moves go through. Names
 * are checked both when they are set and when a component changes owner, so they stay unique
 * within a list.
 */
#include "platform/vcl/component.h"

#include <algorithm>
#include <cctype>

#include "platform/vcl/exceptions.h"
#include "platform/vcl/form_reader.h"
#include "platform/win/base/ascii.h"

namespace {

bool IsIdentifier(const std::string& name) {
  // The ctype functions need an unsigned value; a plain char above 127 may be negative.
  auto is_start = [](unsigned char c) { return std::isalpha(c) || c == '_'; };
  if (name.empty() || !is_start(static_cast<unsigned char>(name[0]))) return false;
  return std::all_of(name.begin(), name.end(), [&](char c) {
    return is_start(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c));
  });
}

}  // namespace

TComponent::TComponent(TComponent* owner) {
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  // The list is read afresh each time, since deleting one component may remove others. Giving it
  // up first clears its owner_, so its own destructor does not come back to this list.
  while (!components_.empty()) {
    TComponent* last = components_.back();
    RemoveComponent(last);
    delete last;
  }
  if (owner_) owner_->RemoveComponent(this);
}

void TComponent::SetName(const std::string& name) {
  if (name == name_) return;
  if (!name.empty() && !IsIdentifier(name)) {
    throw Exception("'" + name + "' is not a valid component name");
  }
  if (!name.empty() && owner_) {
    TComponent* other = owner_->FindComponent(name);
    // The search ignores case, so renaming edit1 to Edit1 finds this component itself, which is
    // allowed.
    if (other && other != this) throw Exception("A component named " + name + " already exists");
  }
  name_ = name;
}

int TComponent::ComponentIndex() const {
  if (!owner_) return -1;
  const std::vector<TComponent*>& list = owner_->components_;
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  if (name.empty()) return nullptr;
  for (TComponent* component : components_) {
    if (win::EqualsNoCase(component->name_, name)) return component;
  }
  return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
  // Without this, inserting a named component a second time would find itself and raise the
  // duplicate error.
  if (component->owner_ == this) return;
  // Checked before anything changes, so a refused component stays with its former owner.
  if (!component->name_.empty() && FindComponent(component->name_)) {
    throw Exception("A component named " + component->name_ + " already exists");
  }
  if (component->owner_) component->owner_->RemoveComponent(component);
  components_.push_back(component);
  component->owner_ = this;
  // The state is only switched on here: a component moved to an owner that is not designing keeps
  // the state it had.
  if (state_.Contains(csDesigning)) component->SetDesigning(true);
}

void TComponent::RemoveComponent(TComponent* component) {
  auto found = std::find(components_.begin(), components_.end(), component);
  if (found == components_.end()) return;
  components_.erase(found);
  component->owner_ = nullptr;
}

void TComponent::SetDesigning(bool designing, bool include_owned) {
  if (designing) {
    state_ << csDesigning;
  } else {
    state_ >> csDesigning;
  }
  if (!include_owned) return;
  for (TComponent* component : components_) component->SetDesigning(designing, true);
}

bool TComponent::ReadProperty(const TReader& reader, const std::string& name, const TFormValue& value) {
  if (!SameText(name, "Left") && !SameText(name, "Top")) return false;
  reader.Integer(value);
  return true;
}
