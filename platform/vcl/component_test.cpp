/*
 * Exercises ownership, names and states on small trees of components. Probe writes a line to a
 * shared log from its destructor, which turns the order of freeing into text that can be compared;
 * the other tests use TComponent itself.
 */
#include "platform/vcl/component.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/exceptions.h"

namespace {

// Records its destruction.
class Probe : public TComponent {
 public:
  // The base constructor has already joined the owner when SetName runs, so the name is checked
  // against the owner's other components.
  Probe(TComponent* owner, std::string name, std::vector<std::string>* log) : TComponent(owner), log_(log) {
    SetName(name);
  }
  // The count is taken before the base destructor frees the owned components, so Form1 logs 2 and
  // not 0.
  ~Probe() override { log_->push_back(Name() + " of " + std::to_string(ComponentCount())); }

 private:
  std::vector<std::string>* log_;
};

TEST(Component, OwnerFreesItsComponentsLastFirst) {
  std::vector<std::string> log;
  auto* form = new Probe(nullptr, "Form1", &log);
  auto* edit = new Probe(form, "Edit1", &log);
  new Probe(edit, "Inner", &log);
  new Probe(form, "Button1", &log);
  new Probe(form, "Label1", &log);
  EXPECT_EQ(form->ComponentCount(), 3);
  EXPECT_EQ(form->Components(2)->ComponentIndex(), 2);
  EXPECT_EQ(form->FindComponent("button1"), form->Components(1));
  EXPECT_EQ(form->FindComponent("Inner"), nullptr);  // owned by Edit1, not by the form

  delete form->FindComponent("Button1");  // a freed component leaves its owner
  EXPECT_EQ(form->ComponentCount(), 2);
  EXPECT_EQ(form->Components(1)->Name(), "Label1");
  // Label1 was added after Edit1 and so goes first; Inner follows Edit1 because Edit1's base
  // destructor frees it.
  delete form;
  // Each destructor runs while its own components still exist.
  EXPECT_EQ(log, (std::vector<std::string>{"Button1 of 0", "Form1 of 2", "Label1 of 0", "Edit1 of 1",
                                           "Inner of 0"}));
}

TEST(Component, NamesAreIdentifiersUniqueAmongTheOwnersComponents) {
  // On the stack and without an owner: leaving the test destroys it, and it frees the two
  // components made with new.
  TComponent form(nullptr);
  auto* first = new TComponent(&form);
  auto* second = new TComponent(&form);
  first->SetName("OrvFaxUnpacker1");
  second->SetName("");  // any number of components may have no name
  // The first name differs from the one taken only in case, and the message quotes it as it was
  // asked for.
  const std::pair<const char*, const char*> rejected[] = {
      {"orvfaxunpacker1", "A component named orvfaxunpacker1 already exists"},
      {"1Button", "'1Button' is not a valid component name"},
      {"Save Dialog", "'Save Dialog' is not a valid component name"},
  };
  for (const auto& [name, message] : rejected) {
    try {
      second->SetName(name);
      // Reached only when SetName raised nothing.
      ADD_FAILURE() << name;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message, message);
    }
  }
  // A rejected name leaves the former one, here the empty one, in place.
  EXPECT_EQ(second->Name(), "");
  first->SetName("ORVFAXUNPACKER1");  // its own name in other letters
  EXPECT_EQ(form.FindComponent("OrvFaxUnpacker1"), first);
}

TEST(Component, OwnershipMovesAndCanBeGivenUp) {
  TComponent a(nullptr), b(nullptr);
  auto* child = new TComponent(&a);
  child->SetName("Child");
  b.InsertComponent(child);
  EXPECT_EQ(child->Owner(), &b);
  EXPECT_EQ(a.ComponentCount(), 0);
  EXPECT_EQ(b.ComponentCount(), 1);
  b.RemoveComponent(child);
  EXPECT_EQ(child->Owner(), nullptr);
  EXPECT_EQ(child->ComponentIndex(), -1);
  // No component owns the child any more, so the test has to free it.
  delete child;
  EXPECT_EQ(b.ComponentCount(), 0);
}

TEST(Component, LoadingAndDesigningStates) {
  TComponent form(nullptr);
  auto* child = new TComponent(&form);
  EXPECT_TRUE(child->ComponentState().Empty());
  child->Loading();
  EXPECT_TRUE(child->ComponentState().Contains(csLoading));
  child->Loaded();
  EXPECT_FALSE(child->ComponentState().Contains(csLoading));

  // Owned components are included by default, so the child follows the form.
  form.SetDesigning(true);
  EXPECT_TRUE(child->ComponentState().Contains(csDesigning));
  // With false only the form changes, and the child keeps the state it got above.
  form.SetDesigning(false, false);
  EXPECT_FALSE(form.ComponentState().Contains(csDesigning));
  EXPECT_TRUE(child->ComponentState().Contains(csDesigning));
}

}  // namespace
