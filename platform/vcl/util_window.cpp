/*
 * Gives each window its own heap-allocated method, kept as a pointer in the window's user data.
 * AllocateHWnd stores the pointer once the window exists, UtilWindowProc fetches it for each
 * message and calls it, and DeallocateHWnd deletes it after the window is gone. While the slot is
 * 0, messages get the default handling.
 */
#include "platform/vcl/util_window.h"

#include "platform/vcl/application.h"

namespace {

TWndMethod* MethodOf(HWND window) {
  return reinterpret_cast<TWndMethod*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

LRESULT UtilWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  TWndMethod* method = MethodOf(window);
  if (!method) return DefWindowProcA(window, message, wparam, lparam);
  TMessage m{message, wparam, lparam, 0};
  // A message sent by another program must be answered whatever happens: an error goes to the
  // standard error display.
  try {
    (*method)(m);
  } catch (...) {
    Application->HandleException(Application);
  }
  return m.Result;
}

void RegisterUtilWindowClass() {
  WNDCLASSA window_class{};
  window_class.lpfnWndProc = UtilWindowProc;
  window_class.lpszClassName = kUtilWindowClass;
  RegisterClassA(&window_class);
}

}  // namespace

HWND AllocateHWnd(TWndMethod method) {
  static const bool registered = (RegisterUtilWindowClass(), true);
  (void)registered;
  HWND window = CreateWindowExA(0, kUtilWindowClass, "", WS_POPUP, 0, 0, 0, 0, 0, 0, 0, nullptr);
  if (window)
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new TWndMethod(std::move(method))));
  return window;
}

void DeallocateHWnd(HWND window) {
  TWndMethod* method = MethodOf(window);
  // Cleared first, so that messages sent during DestroyWindow no longer reach the method.
  SetWindowLongPtrA(window, GWLP_USERDATA, 0);
  DestroyWindow(window);
  delete method;
}
