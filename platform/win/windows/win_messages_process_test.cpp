// Windows and messages between two processes of one machine: the test and win_messages_peer.
#include <atomic>
#include <string>
#include <thread>

#include "platform/win/base/last_error.h"
#include "platform/win/kernel/thread_ids.h"
#include "platform/win/windows/internal/win_messages_test_support.h"
#include "platform/win/windows/win_messages.h"

namespace {

using namespace win_messages_test;

using Processes = MachineTest;

std::string Caption(HWND hwnd) {
  char caption[255];
  GetWindowTextA(hwnd, caption, sizeof caption);
  return caption;
}

TEST_F(Processes, TheCaptionHandshakeWithAWindowOfAnotherProcess) {
  Peer client(machine_dir_);
  ASSERT_NO_FATAL_FAILURE(client.AwaitReady());
  HWND hwnd = FindWindowA(kPeerClass, kPeerIdleCaption);
  ASSERT_NE(hwnd, 0);
  EXPECT_EQ(hwnd, client.hwnd) << "the handle travels in decimal";
  DWORD process = 0;
  EXPECT_EQ(GetWindowThreadProcessId(hwnd, &process), client.thread_id);
  EXPECT_NE(process, GetCurrentProcessId());

  // The caption carries the document name. It must be set before kPeerDocStart is sent, because
  // PeerProc reads its own caption while handling that message.
  ASSERT_TRUE(SetWindowTextA(hwnd, "Quarterly report.doc"));
  EXPECT_EQ(FindWindowA(kPeerClass, kPeerIdleCaption), 0) << "a busy window is not found";
  EXPECT_EQ(SendMessageA(hwnd, kPeerDocStart, 0, 0), 0);
  // The owner's procedure has run by the time the send returns.
  EXPECT_EQ(client.ReadLine(0), "start Quarterly report.doc");
  EXPECT_EQ(Caption(hwnd), kPeerFileName);
  EXPECT_EQ(SendMessageA(hwnd, kPeerDocEnd, 0, 0), 0);
  EXPECT_EQ(client.ReadLine(0), "end");
  // PeerProc does not restore the idle caption at kPeerDocEnd; the sender does, and only then can
  // the window be found by it again.
  ASSERT_TRUE(SetWindowTextA(hwnd, kPeerIdleCaption));
  EXPECT_EQ(FindWindowA(kPeerClass, kPeerIdleCaption), hwnd);

  // Posted messages are taken by the owner's loop, a posted quit ends it.
  ASSERT_TRUE(PostMessageA(hwnd, kPeerPageEnd, 5, 6));
  // PeerProc has no case for this message; the line comes from the peer's GetMessageA loop, which
  // sent messages never pass through.
  EXPECT_EQ(client.ReadLine(), "got 32400 " + std::to_string(hwnd) + " 5 6");
  ASSERT_TRUE(PostThreadMessageA(client.thread_id, WM_USER + 9, 1, 2));
  // WM_USER + 9 is 0x400 + 9 = 1033, and a message posted to a thread carries window 0.
  EXPECT_EQ(client.ReadLine(), "got 1033 0 1 2");
  ASSERT_TRUE(PostMessageA(hwnd, WM_QUIT, 7, 0));
  // GetMessageA returns FALSE for WM_QUIT, so no "got" line is written; the peer's main prints
  // wParam and returns it, which makes 7 the exit code too.
  EXPECT_EQ(client.ReadLine(), "quit 7");
  EXPECT_EQ(client.Wait(), 7);
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(Processes, AWindowWhoseProcessDiedIsNotFound) {
  Peer client(machine_dir_);
  ASSERT_NO_FATAL_FAILURE(client.AwaitReady());
  ASSERT_EQ(FindWindowA(kPeerClass, nullptr), client.hwnd);
  client.Kill();

  EXPECT_EQ(FindWindowA(kPeerClass, nullptr), 0);
  EXPECT_FALSE(IsWindow(client.hwnd));
  EXPECT_FALSE(SetWindowTextA(client.hwnd, "Report.doc"));
  // PeerProc also answers kPeerDocStart with 0, so what counts here is that the send returns at
  // all instead of waiting for a dead owner.
  EXPECT_EQ(SendMessageA(client.hwnd, kPeerDocStart, 0, 0), 0);
  EXPECT_FALSE(PostMessageA(client.hwnd, kPeerPageEnd, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_FALSE(PostThreadMessageA(client.thread_id, WM_USER, 0, 0));

  // The next window of the machine gets a new handle.
  HWND next = MakeWindow(kPeerClass, kPeerIdleCaption);
  EXPECT_NE(next, 0);
  EXPECT_NE(next, client.hwnd);
  EXPECT_EQ(FindWindowA(kPeerClass, kPeerIdleCaption), next);
}

TEST_F(Processes, ThreadsWaitingInSendsServeEachOther) {
  Peer peer(machine_dir_);
  ASSERT_NO_FATAL_FAILURE(peer.AwaitReady());
  // The peer passes 21 back as wParam, this handler answers 42, and PeerProc adds 1, so the outer
  // send returns 43.
  Handler answer = [](HWND, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
    return message == kPeerAnswer ? static_cast<LRESULT>(wParam) * 2 : 0;
  };
  HWND mine = MakeWindow("TestWindow", "Asked back", &answer);
  ASSERT_NE(mine, 0);
  // The peer, inside our send, sends to our window: we run it while we wait.
  EXPECT_EQ(SendMessageA(peer.hwnd, kPeerAskBack, static_cast<WPARAM>(mine), 21), 43);
}

TEST_F(Processes, ASenderIsReleasedWhenTheOwnerDiesInItsProcedure) {
  Peer peer(machine_dir_);
  ASSERT_NO_FATAL_FAILURE(peer.AwaitReady());
  // PeerProc calls _exit in the middle of this send, so no answer comes; the 0 stands for the lost
  // owner.
  EXPECT_EQ(SendMessageA(peer.hwnd, kPeerDie, 0, 0), 0);
  EXPECT_EQ(peer.Wait(), kPeerDieCode);
}

TEST_F(Processes, ABroadcastWaitsForEveryWindowOfTheMachine) {
  Peer peer(machine_dir_);
  ASSERT_NO_FATAL_FAILURE(peer.AwaitReady());
  // other_thread_got is written on the second thread without a lock. The reads below rely on the
  // broadcast returning only after that thread's procedure has stored the text.
  std::string mine_got, other_thread_got;
  Handler record_mine = [&](HWND, UINT message, WPARAM, LPARAM lParam) -> LRESULT {
    if (message == WM_WININICHANGE) mine_got = lParam ? reinterpret_cast<const char*>(lParam) : "(null)";
    return 0;
  };
  ASSERT_NE(MakeWindow("TestWindow", "Mine", &record_mine), 0);

  // A window of a second thread of this process, running its own loop.
  std::atomic<DWORD> other_thread = 0;
  Handler record_other = [&](HWND, UINT message, WPARAM, LPARAM lParam) -> LRESULT {
    if (message == WM_WININICHANGE)
      other_thread_got = lParam ? reinterpret_cast<const char*>(lParam) : "(null)";
    return 0;
  };
  std::thread other([&] {
    // The window must be created on this thread, as its procedure runs only there; the id is
    // stored afterwards, so the main thread does not broadcast before the window exists.
    MakeWindow("TestWindow", "Other thread", &record_other);
    other_thread = GetCurrentThreadId();
    MSG msg;
    while (GetMessageA(&msg, 0, 0, 0)) DispatchMessageA(&msg);
  });
  while (other_thread == 0) std::this_thread::yield();

  static const char kSection[] = "Windows";
  SendMessageA(HWND_BROADCAST, WM_WININICHANGE, 0, reinterpret_cast<LPARAM>(kSection));
  EXPECT_EQ(mine_got, "Windows");
  EXPECT_EQ(other_thread_got, "Windows");
  EXPECT_EQ(peer.ReadLine(0), "setting Windows");
  SendMessageA(HWND_BROADCAST, WM_WININICHANGE, 0, 0);
  EXPECT_EQ(peer.ReadLine(0), "setting (null)");
  EXPECT_EQ(other_thread_got, "(null)");

  // Ends the second thread's GetMessageA loop; without it the join would never return.
  PostThreadMessageA(other_thread, WM_QUIT, 0, 0);
  other.join();
}

TEST_F(Processes, ACountedPollingLoopGivesAStartingProgramTimeToOpenItsWindow) {
  // 1024 passes that do not yield end long before a program that needs 100 ms is up.
  win::SetPeekMessageYield(true);
  // AwaitReady is not called, so the loop below starts while the peer still has its 100 ms sleep
  // ahead of it.
  Peer client(machine_dir_, 100);
  HWND found = 0;
  MSG msg;
  // At about a millisecond for each empty peek, 1024 passes last about a second, some ten times
  // the peer's delay.
  for (int passes = 1024; passes > 0 && found == 0; --passes) {
    found = FindWindowA(kPeerClass, kPeerIdleCaption);
    if (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  win::SetPeekMessageYield(false);
  EXPECT_NE(found, 0);
}

TEST_F(Processes, TwoMachinesShareNoWindow) {
  Peer client(machine_dir_);
  ASSERT_NO_FATAL_FAILURE(client.AwaitReady());
  // Moves only this process to another machine; the peer keeps its window on the first one, as the
  // search after switching back shows.
  UseMachine(NewMachine("other"));
  EXPECT_EQ(FindWindowA(kPeerClass, nullptr), 0);
  EXPECT_FALSE(IsWindow(client.hwnd));
  EXPECT_FALSE(PostMessageA(client.hwnd, kPeerPageEnd, 0, 0));
  UseMachine(machine_dir_);
  EXPECT_EQ(FindWindowA(kPeerClass, nullptr), client.hwnd);
}

}  // namespace
