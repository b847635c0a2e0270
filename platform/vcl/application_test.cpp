/*
 * Drives the application object from outside and from inside. The first test runs a form program
 * as a separate process and reaches it through window messages and signals; the other two run the
 * loop or a single pass of it here. The shared Application object serves both of these.
 */
#include "platform/vcl/application.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "platform/vcl/util_window.h"
#include "platform/win/files/code_page.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"

namespace {

using test_support::BackgroundProgram;
using test_support::ProgramPath;
using test_support::TempMachine;

constexpr UINT kMsgSetText = WM_USER + 1;  // what vcl_test_form's hidden window answers

TEST(Application, AHeadlessProgramServesOtherProcessesAndClosesOnSignal) {
  for (int signal : {SIGTERM, SIGINT}) {
    TempMachine machine;
    BackgroundProgram form({ProgramPath("vcl_test_form"), "--headless", "--machine", machine.Dir().string()});
    // Waiting for this line keeps FindWindowA from looking before the program has announced
    // itself.
    ASSERT_EQ(form.ReadLine(), "created");
    HWND window = FindWindowA(kUtilWindowClass, "vcl test form");
    ASSERT_NE(window, 0);
    EXPECT_EQ(SendMessageA(window, kMsgSetText, 0, 0), 42);  // ran inside the form's loop
    form.Signal(signal);
    EXPECT_EQ(form.ReadLine(), "closed sent");  // FormClose ran, as for the close box
    EXPECT_EQ(form.Wait(10), 0);
    EXPECT_FALSE(IsWindow(window));
  }
}

TEST(Application, TheLoopShowsHandlerErrorsAndEndsOnAQuitMessage) {
  TempMachine machine;
  HWND window = AllocateHWnd([](TMessage& message) {
    if (message.Msg == WM_USER) throw Exception(win::Utf8ToAnsi("写入失败"));
    if (message.Msg == WM_USER + 1) PostQuitMessage(3);
  });
  // Both messages are queued before the loop starts, so Run finds them in this order.
  PostMessageA(window, WM_USER, 0, 0);
  PostMessageA(window, WM_USER + 1, 0, 0);  // after the error the loop goes on to this one
  testing::internal::CaptureStderr();
  // No main form exists here, so the quit message is what makes Run return.
  Application->Run();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "写入失败\n");
  DeallocateHWnd(window);
}

TEST(Application, AFormThatFreesItselfOnCloseGoesAtTheNextPass) {
  // Owned by the application but not made by CreateForm, so it counts as a component without
  // becoming the main form.
  auto* form = new TForm(Application);
  form->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
  form->Show();
  form->Close();
  EXPECT_EQ(Application->ComponentCount(), 1);  // still there while its handler may run
  Application->ProcessMessages();
  EXPECT_EQ(Application->ComponentCount(), 0);
}

}  // namespace
