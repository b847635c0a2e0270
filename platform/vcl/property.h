// A published value of a component: it reads and assigns like a field, and an assignment tells
// the component, which shows the new value (a caption on screen, an edit's text).
#pragma once

#include <functional>
#include <utility>

template <class T>
class TProperty {
 public:
  TProperty() = default;
  TProperty(T value) : value_(std::move(value)) {}  // NOLINT: reads like a field's initialiser
  TProperty(const TProperty&) = delete;

  TProperty& operator=(const TProperty& other) { return *this = other.value_; }
  TProperty& operator=(T value) {
    value_ = std::move(value);
    if (changed_) changed_();
    return *this;
  }

  operator const T&() const { return value_; }  // NOLINT: reads like the field it stands for
  const T& Get() const { return value_; }

  // Takes a value the screen already shows (what the user typed), without echoing it back.
  void SetQuietly(T value) { value_ = std::move(value); }
  void OnChanged(std::function<void()> changed) { changed_ = std::move(changed); }

  // Found without conversions, so `Edit1->Text + "\\"` and `Edit1->Text == "D:\\"` work.
  friend bool operator==(const TProperty& a, const T& b) { return a.value_ == b; }
  friend T operator+(const TProperty& a, const T& b) { return a.value_ + b; }
  friend T operator+(const T& a, const TProperty& b) { return a + b.value_; }

 private:
  T value_{};
  std::function<void()> changed_;
};
