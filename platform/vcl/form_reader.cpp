/*
 * Turns a parsed description into live components. ReadComponentTree names the root and reads its
 * properties, then makes each child through the factory table, reads the child's properties and
 * hands it to the bound field of its name. Components convert values through TReader, whose errors
 * carry no position; ReadProperties catches them and adds the line, component and property. The
 * factory table is shared by the whole process and guarded by a mutex, while the bindings belong
 * to one form and must be filled before the reading starts.
 */
#include "platform/vcl/form_reader.h"

#include <cstdint>
#include <mutex>

#include "platform/vcl/buttons.h"
#include "platform/vcl/com_ctrls.h"
#include "platform/vcl/file_dialogs.h"
#include "platform/vcl/std_ctrls.h"

namespace {

struct ClassEntry {
  std::string name;
  TComponentFactory factory;
};

// Guards the table that Classes returns. It is not recursive, so no factory may run while it is
// held: a component's constructor may itself register classes.
std::mutex classes_mutex;

// Built on the first call, so a class can be registered even during static initialization. Callers
// hold classes_mutex.
std::vector<ClassEntry>& Classes() {
  static std::vector<ClassEntry> classes{
      {"TLabel", FactoryOf<TLabel>()},
      {"TButton", FactoryOf<TButton>()},
      {"TEdit", FactoryOf<TEdit>()},
      {"TSpeedButton", FactoryOf<TSpeedButton>()},
      {"TStatusBar", FactoryOf<TStatusBar>()},
      {"TOpenDialog", FactoryOf<TOpenDialog>()},
      {"TSaveDialog", FactoryOf<TSaveDialog>()},
  };
  return classes;
}

// Returns a copy of the factory, so that it can run after the lock is released and stays valid if
// the table grows or the entry is replaced meanwhile. An unknown class gives an empty function,
// which the caller tests for.
TComponentFactory FindClass(const std::string& name) {
  std::lock_guard lock(classes_mutex);
  for (const ClassEntry& entry : Classes()) {
    if (SameText(entry.name, name)) return entry.factory;
  }
  return nullptr;
}

[[noreturn]] void FailAt(int line, const std::string& what) {
  throw EReadError("line " + std::to_string(line) + ": " + what);
}

// Applies the properties in the order of the description, so a later one can override an earlier
// one. The error for an unknown property is thrown inside the try block on purpose: it gets its
// line and component name the same way as a conversion error. An error within a collection item is
// reported at the line of the whole property.
void ReadProperties(const TReader& reader, TComponent* component,
                    const std::vector<TFormProperty>& properties) {
  for (const TFormProperty& property : properties) {
    try {
      if (!component->ReadProperty(reader, property.Name, property.Value)) {
        throw EReadError("Property " + property.Name + " does not exist");
      }
    } catch (const Exception& e) {
      FailAt(property.Line, "Error reading " + component->Name() + "." + property.Name + ": " + e.Message);
    }
  }
}

// A second form of the same class under one owner is named Form1_1, then Form1_2 ...
void NameRoot(TComponent* root, const std::string& name) {
  std::string unique = name;
  TComponent* owner = root->Owner();
  // The loop ends at once without an owner, and also when the name found is the root's own.
  for (int n = 1; owner && owner->FindComponent(unique) && owner->FindComponent(unique) != root; ++n) {
    unique = name + "_" + std::to_string(n);
  }
  root->SetName(unique);
}

// Only the root owns components, so the tree is one level deep; a nested object is refused before
// anything is created.
TComponent* CreateChild(const TReader& reader, TComponent* root, const TFormObject& object) {
  if (!object.Children.empty()) FailAt(object.Children[0].Line, object.Name + " cannot own components");
  TComponentFactory factory = FindClass(object.ClassName);
  if (!factory) FailAt(object.Line, "Class " + object.ClassName + " not found");
  // What the component's constructor raises goes on unchanged: it is the component's own error.
  TComponent* component = factory(root);
  try {
    // Loading comes first, so that the component is already marked when its name and properties
    // are set.
    component->Loading();
    component->SetName(object.Name);
  } catch (const Exception& e) {
    // The usual case is a duplicate name. The component never got its name, so it is deleted here;
    // one that fails later, in its properties, is left to the root.
    delete component;
    FailAt(object.Line, "Error creating " + object.Name + ": " + e.Message);
  }
  ReadProperties(reader, component, object.Properties);
  return component;
}

}  // namespace

// A name already known, in whatever case, gets the new factory in place of the old one, so
// registering a class repeatedly does not make the table grow.
void RegisterComponentClass(const std::string& class_name, TComponentFactory factory) {
  std::lock_guard lock(classes_mutex);
  for (ClassEntry& entry : Classes()) {
    if (SameText(entry.name, class_name)) {
      entry.factory = std::move(factory);
      return;
    }
  }
  Classes().push_back({class_name, std::move(factory)});
}

// The pointer leads into handlers_ and holds only until another handler is added.
const std::any* TFormBindings::FindHandler(const std::string& name) const {
  for (const auto& [handler_name, handler] : handlers_) {
    if (SameText(handler_name, name)) return &handler;
  }
  return nullptr;
}

// A component without a bound field counts as success, since a form need not bind all it holds.
// When the type does not fit, the cast leaves the field null.
bool TFormBindings::Assign(const std::string& name, TComponent* component) {
  for (FieldBinding& field : fields_) {
    if (!SameText(field.name, name)) continue;
    field.assigned = field.assign(component);
    return field.assigned;
  }
  return true;
}

std::string TFormBindings::Unassigned() const {
  for (const FieldBinding& field : fields_) {
    if (!field.assigned) return field.name;
  }
  return "";
}

void TReader::Invalid() { throw EReadError("Invalid property value"); }

// The range is checked before narrowing: 4294967295 is an error here and does not turn into -1.
int TReader::Integer(const TFormValue& value) const {
  if (value.Kind != TValueKind::Integer || value.Integer < INT32_MIN || value.Integer > INT32_MAX) Invalid();
  return static_cast<int>(value.Integer);
}

const std::string& TReader::String(const TFormValue& value) const {
  if (value.Kind != TValueKind::String) Invalid();
  return value.Text;
}

// True and False are identifiers in the description, so a number such as 1 is refused.
bool TReader::Boolean(const TFormValue& value) const {
  return Enumeration<bool>(value, {{"False", false}, {"True", true}});
}

const std::string& TReader::Binary(const TFormValue& value) const {
  if (value.Kind != TValueKind::Binary) Invalid();
  return value.Text;
}

TColor TReader::Color(const TFormValue& value) const {
  TColor color = 0;
  if (value.Kind == TValueKind::Identifier && IdentToColor(value.Text, &color)) return color;
  // System colours are written as unsigned numbers ($8000000F).
  if (value.Kind == TValueKind::Integer && value.Integer >= INT32_MIN && value.Integer <= UINT32_MAX) {
    return static_cast<TColor>(static_cast<uint32_t>(value.Integer));
  }
  Invalid();
}

int TReader::Charset(const TFormValue& value) const {
  int charset = 0;
  if (value.Kind == TValueKind::Identifier && IdentToCharset(value.Text, &charset)) return charset;
  if (value.Kind == TValueKind::Integer && value.Integer >= 0 && value.Integer <= 255) {
    return static_cast<int>(value.Integer);
  }
  Invalid();
}

const std::string& TReader::Identifier(const TFormValue& value) const {
  if (value.Kind != TValueKind::Identifier) Invalid();
  return value.Text;
}

const std::vector<TFormItem>& TReader::Collection(const TFormValue& value) const {
  if (value.Kind != TValueKind::Collection) Invalid();
  return value.Items;
}

// Does not return null. A value that is no identifier fails in Identifier first; whether the
// handler's type fits the event is left to the Handler template.
const std::any* TReader::FindHandler(const TFormValue& value) const {
  const std::any* handler = bindings_.FindHandler(Identifier(value));
  if (!handler) throw EReadError("Handler " + value.Text + " not found");
  return handler;
}

void ReadComponentTree(TComponent* root, const TFormObject& description, TFormBindings& bindings) {
  TReader reader(bindings);
  root->Loading();
  try {
    NameRoot(root, description.Name);
  } catch (const Exception& e) {
    FailAt(description.Line, e.Message);
  }
  ReadProperties(reader, root, description.Properties);
  std::vector<TComponent*> loaded{root};
  for (const TFormObject& object : description.Children) {
    TComponent* component = CreateChild(reader, root, object);
    loaded.push_back(component);
    if (!bindings.Assign(object.Name, component)) {
      FailAt(object.Line, "Field " + root->Name() + "." + object.Name + " cannot hold a " + object.ClassName);
    }
  }
  // Can be checked only now, as any child could have filled the field. The line is the root's,
  // because a missing component has none.
  std::string missing = bindings.Unassigned();
  if (!missing.empty()) {
    FailAt(description.Line,
           "Field " + root->Name() + "." + missing + " has no component in the description");
  }
  // Kept apart from the loop above so that Loaded can rely on its siblings: the first component
  // already finds the last one. After an error none of them gets here.
  for (TComponent* component : loaded) component->Loaded();
}
