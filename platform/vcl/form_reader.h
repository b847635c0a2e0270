// Reading a form description into components: the classes a description may name, the fields
// and handlers of the form it is read into, and the conversions that property readers use.
#pragma once

#include <any>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/vcl/component.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/form_description.h"
#include "platform/vcl/graphics.h"
#include "platform/vcl/set.h"
#include "platform/vcl/strings.h"

// A description that does not fit the classes: "line N: Error reading Edit1.Foo: Property Foo
// does not exist", "line N: Class TFoo not found" ...
class EReadError : public Exception {
 public:
  using Exception::Exception;
};

using TComponentFactory = std::function<TComponent*(TComponent* owner)>;

// Makes a class known to form descriptions under its name. The library's own controls and
// dialogs are known from the start; a program registers its other components before it
// creates a form that holds them.
void RegisterComponentClass(const std::string& class_name, TComponentFactory factory);

// What makes a component of class T.
template <class T>
TComponentFactory FactoryOf() {
  return [](TComponent* owner) -> TComponent* { return new T(owner); };
}

template <class T>
void RegisterClass(const std::string& class_name) {
  RegisterComponentClass(class_name, FactoryOf<T>());
}

// The fields and handlers of a form by name: what its description refers to.
class TFormBindings {
 public:
  // The field gets the component of that name; a description without it is an error.
  template <class T>
  void Field(const std::string& name, T*& field) {
    fields_.push_back({name, [&field](TComponent* component) {
                         field = dynamic_cast<T*>(component);
                         return field != nullptr;
                       }});
  }
  // An event handler, a std::function of the event's type.
  template <class Event>
  void Handler(const std::string& name, Event handler) {
    handlers_.push_back({name, std::any(std::move(handler))});
  }

  const std::any* FindHandler(const std::string& name) const;
  // Fills the field of that name, if there is one; false when its type does not fit.
  bool Assign(const std::string& name, TComponent* component);
  // The name of a field that got no component, or empty.
  std::string Unassigned() const;

 private:
  struct FieldBinding {
    std::string name;
    std::function<bool(TComponent*)> assign;
    bool assigned = false;
  };
  std::vector<FieldBinding> fields_;
  std::vector<std::pair<std::string, std::any>> handlers_;
};

// What a component's ReadProperty uses to turn description values into property values. Each
// conversion raises EReadError "Invalid property value" for a value of another kind.
class TReader {
 public:
  explicit TReader(const TFormBindings& bindings) : bindings_(bindings) {}

  int Integer(const TFormValue& value) const;
  const std::string& String(const TFormValue& value) const;
  bool Boolean(const TFormValue& value) const;
  const std::string& Binary(const TFormValue& value) const;
  TColor Color(const TFormValue& value) const;
  int Charset(const TFormValue& value) const;
  const std::string& Identifier(const TFormValue& value) const;
  const std::vector<TFormItem>& Collection(const TFormValue& value) const;

  template <class E>
  E Enumeration(const TFormValue& value, std::initializer_list<std::pair<const char*, E>> names) const {
    const std::string& ident = Identifier(value);
    for (const auto& [name, element] : names) {
      if (SameText(ident, name)) return element;
    }
    Invalid();
  }

  template <class E, std::size_t Count>
  TSet<E, Count> Set(const TFormValue& value, std::initializer_list<std::pair<const char*, E>> names) const {
    if (value.Kind != TValueKind::Set) Invalid();
    TSet<E, Count> set;
    for (const std::string& element : value.Elements) {
      TFormValue ident;
      ident.Kind = TValueKind::Identifier;
      ident.Text = element;
      set << Enumeration(ident, names);
    }
    return set;
  }

  // The handler the value names, of the event's type.
  template <class Event>
  Event Handler(const TFormValue& value) const {
    const std::any* handler = FindHandler(value);
    const Event* event = std::any_cast<Event>(handler);
    if (!event) throw EReadError("Handler " + value.Text + " does not fit this event");
    return *event;
  }

  [[noreturn]] static void Invalid();

 private:
  const std::any* FindHandler(const TFormValue& value) const;

  const TFormBindings& bindings_;
};

// Reads a parsed description into `root` (the form) and creates the components it owns: each is
// marked csLoading from its creation until Loaded, which all of them (the root first) get once
// the whole description has been read. On an error the components made so far stay owned by
// the root, which frees them.
void ReadComponentTree(TComponent* root, const TFormObject& description, TFormBindings& bindings);
