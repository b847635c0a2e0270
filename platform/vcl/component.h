// The component model's base class: a component may own others, which it frees when it is
// freed; it has a name unique among its owner's components and a state that tells whether it
// is being loaded from a form description or lives inside a designer.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/object.h"
#include "platform/vcl/set.h"

class TReader;
struct TFormValue;

enum TComponentStateItem { csLoading, csDesigning, csStateCount };

using TComponentState = TSet<TComponentStateItem, csStateCount>;

class TComponent : public TObject {
 public:
  // A component with an owner must be made with new: the owner deletes it.
  explicit TComponent(TComponent* owner);
  // Frees the owned components, the last one added first, then leaves the owner. A derived
  // class's destructor runs before that, while its components still exist.
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }

  const std::string& Name() const { return name_; }
  // Raises Exception for a name that is not an identifier or that another component of the
  // same owner has (names compare without regard to case); an empty name is always allowed.
  virtual void SetName(const std::string& name);

  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const { return components_.at(static_cast<size_t>(index)); }
  // The position in the owner's list, or -1 without owner.
  int ComponentIndex() const;
  // The owned component of that name (any case), or nullptr.
  TComponent* FindComponent(const std::string& name) const;

  // Takes over a component from its previous owner; raises Exception when a component of the
  // same name is owned already. A component put into a designing owner is designing too, so a
  // component made by a designer knows it from its own constructor on.
  void InsertComponent(TComponent* component);
  // Gives a component up; it has no owner afterwards and the caller frees it.
  void RemoveComponent(TComponent* component);

  const TComponentState& ComponentState() const { return state_; }

  // The form loader marks a component while it reads the component's description and calls
  // Loaded once the whole form has been read; a component that must wait for its properties
  // does its start-up in Loaded.
  void Loading() { state_ << csLoading; }
  virtual void Loaded() { state_ >> csLoading; }

  // Puts the component (and with `include_owned` every component it owns) into or out of the
  // designer's state.
  void SetDesigning(bool designing, bool include_owned = true);

  // Sets a published property from a form description; false when the class has no property of
  // that name. Raises EReadError for a value that does not fit. A derived class handles its own
  // properties and hands the rest to its base. Here: Left and Top, a non-visual component's
  // place in the designer, which nothing shows.
  virtual bool ReadProperty(const TReader& reader, const std::string& name, const TFormValue& value);

 private:
  TComponent* owner_ = nullptr;
  std::string name_;
  std::vector<TComponent*> components_;
  TComponentState state_;
};
