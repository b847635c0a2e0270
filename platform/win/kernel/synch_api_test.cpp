/*
 * Tests events, semaphores and waits through the public calls alone. A wait with a time-out of 0
 * serves as a probe of the count, but a successful one also takes a token from a semaphore or
 * auto-reset event, so the order of the checks matters. The tests of named objects first make a
 * TempMachine, which holds the names. Those that need a second process start the test peer and
 * compare the lines it prints.
 */
#include "platform/win/kernel/synch_api.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/win/base/last_error.h"
#include "platform/win/kernel/handle_api.h"
#include "platform/win/kernel/kernel_testing.h"

namespace {

using win::ChildProcess;
using win::PeerCommand;
using win::TempMachine;

// Which of two waits without time-out find the event, after it was made or set.
struct EventCase {
  // Shown when a check fails, to tell which row it was.
  const char* what;
  BOOL manual;
  BOOL initial;
  // When true, SetEvent is called twice before the first wait.
  bool set;
  DWORD first;
  DWORD second;
};

// The last row traced: the count goes from 0 to 1, the second SetEvent leaves it at 1, the first
// wait takes it to 0 and the second wait times out.
TEST(Events, ManualEventsStaySignalledAutoEventsServeOneWait) {
  const EventCase cases[] = {
      {"manual, made set", TRUE, TRUE, false, WAIT_OBJECT_0, WAIT_OBJECT_0},
      {"manual, set", TRUE, FALSE, true, WAIT_OBJECT_0, WAIT_OBJECT_0},
      {"manual, never set", TRUE, FALSE, false, WAIT_TIMEOUT, WAIT_TIMEOUT},
      {"auto, made set", FALSE, TRUE, false, WAIT_OBJECT_0, WAIT_TIMEOUT},
      {"auto, set twice counts once", FALSE, FALSE, true, WAIT_OBJECT_0, WAIT_TIMEOUT},
  };
  for (const EventCase& c : cases) {
    HANDLE event = CreateEventA(nullptr, c.manual, c.initial, nullptr);
    ASSERT_NE(event, 0) << c.what;
    if (c.set) {
      ASSERT_TRUE(SetEvent(event));
      ASSERT_TRUE(SetEvent(event));
    }
    EXPECT_EQ(WaitForSingleObject(event, 0), c.first) << c.what;
    EXPECT_EQ(WaitForSingleObject(event, 0), c.second) << c.what;
    // Has to succeed also when the count is already 0, as it is after an auto-reset event was used
    // up.
    ASSERT_TRUE(ResetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT) << c.what;
    EXPECT_TRUE(CloseHandle(event));
  }
}

// Both events are manual-reset, so the wait in the thread leaves stop signalled for the checks
// after the join.
TEST(Waits, AWaitOnTheStopAndTheIoEventEndsWhenTheStopEventIsSet) {
  HANDLE stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE io = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  DWORD result = 0;
  std::thread monitor([&] {
    HANDLE events[2] = {stop, io};
    result = WaitForMultipleObjects(2, events, FALSE, INFINITE);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let it sleep in its wait
  SetEvent(stop);
  // The result may be read only after the join, since the other thread writes it.
  monitor.join();
  EXPECT_EQ(result, WAIT_OBJECT_0);
  // Both signalled: the first in the list is reported; a manual event is not used up.
  SetEvent(io);
  // With both signalled, index 0 is expected in either order, so the position in the list decides
  // and not which event was made or set first.
  HANDLE reversed[2] = {io, stop};
  EXPECT_EQ(WaitForMultipleObjects(2, reversed, FALSE, 0), WAIT_OBJECT_0);
  HANDLE in_order[2] = {stop, io};
  EXPECT_EQ(WaitForMultipleObjects(2, in_order, FALSE, 0), WAIT_OBJECT_0);
  CloseHandle(stop);
  CloseHandle(io);
}

// Starts with the event at 1 and the semaphore at 0, so the wait can take the first object but not
// the second and has to give the event back.
TEST(Waits, WaitAllTakesEverythingOrNothing) {
  HANDLE event = CreateEventA(nullptr, FALSE, TRUE, nullptr);
  HANDLE semaphore = CreateSemaphoreA(nullptr, 0, 2, nullptr);
  HANDLE both[2] = {event, semaphore};
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 20), WAIT_TIMEOUT);
  // The event was not used up by the wait that could not take the semaphore too.
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  // The probe above used the event up, so it is set again. With the semaphore raised to 2, the
  // wait for both leaves the event at 0 and the semaphore at 1.
  SetEvent(event);
  ReleaseSemaphore(semaphore, 2, nullptr);
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);  // one of two counts left
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT);
  CloseHandle(event);
  CloseHandle(semaphore);
}

TEST(Waits, BadWaitsFail) {
  HANDLE event = CreateEventA(nullptr, TRUE, TRUE, nullptr);
  // Made and closed at once to get a number that was a handle once. No handle is made after it, so
  // the number cannot come to name a new object.
  HANDLE closed = CreateEventA(nullptr, TRUE, TRUE, nullptr);
  CloseHandle(closed);
  struct Case {
    const char* what;
    std::vector<HANDLE> handles;
    BOOL all;
    DWORD error;
  };
  // The event is signalled and stands first, so a wait that took it before looking at the other
  // handles would succeed where failure is expected.
  const Case cases[] = {
      {"no handles", {}, FALSE, ERROR_INVALID_PARAMETER},
      {"a closed handle", {event, closed}, FALSE, ERROR_INVALID_HANDLE},
      {"a handle never made", {event, 12345}, FALSE, ERROR_INVALID_HANDLE},
      {"one object twice, all of them", {event, event}, TRUE, ERROR_INVALID_PARAMETER},
      {"more than 64", std::vector<HANDLE>(65, event), FALSE, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    // Cleared so that the error of the case before cannot pass for this one's.
    SetLastError(0);
    EXPECT_EQ(WaitForMultipleObjects(static_cast<DWORD>(c.handles.size()), c.handles.data(), c.all, 0),
              WAIT_FAILED)
        << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
  EXPECT_FALSE(CloseHandle(closed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  CloseHandle(event);
}

// The count starts at 1 and a release of 2 brings it to the maximum of 3, reporting the 1 from
// before. One more is refused and changes nothing, so exactly three waits succeed.
TEST(Semaphores, CountUpToTheMaximum) {
  HANDLE semaphore = CreateSemaphoreA(nullptr, 1, 3, nullptr);
  LONG previous = -1;
  ASSERT_TRUE(ReleaseSemaphore(semaphore, 2, &previous));
  EXPECT_EQ(previous, 1);
  EXPECT_FALSE(ReleaseSemaphore(semaphore, 1, &previous));
  EXPECT_EQ(GetLastError(), ERROR_TOO_MANY_POSTS);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0) << i;
  EXPECT_EQ(WaitForSingleObject(semaphore, 30), WAIT_TIMEOUT);
  EXPECT_FALSE(ReleaseSemaphore(semaphore, 0, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  // Events and semaphores share one class, so each call has to check the kind as well as the
  // handle.
  EXPECT_FALSE(ReleaseSemaphore(event, 1, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(SetEvent(semaphore));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  CloseHandle(event);
  CloseHandle(semaphore);
}

TEST(Semaphores, BadCountsAreRefused) {
  struct Case {
    LONG initial;
    LONG maximum;
  };
  // Each pair breaks a rule: a maximum of zero, a negative initial count, an initial count above
  // the maximum, a negative maximum, and 1 << 21 (2097152), which is above the limit of 1048576.
  for (const Case& c : {Case{0, 0}, Case{-1, 1}, Case{2, 1}, Case{0, -5}, Case{0, 1 << 21}}) {
    EXPECT_EQ(CreateSemaphoreA(nullptr, c.initial, c.maximum, nullptr), 0)
        << c.initial << " of " << c.maximum;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
}

TEST(NamedObjects, ANameIsOneObjectUntilItsLastHandleCloses) {
  TempMachine machine;
  EXPECT_EQ(OpenSemaphoreA(SEMAPHORE_ALL_ACCESS, FALSE, "DoRizAruSem"), 0);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  HANDLE first = CreateSemaphoreA(nullptr, 0, 1, "DoRizAruSem");
  ASSERT_NE(first, 0);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  // A second creation joins the first and keeps its count and maximum.
  HANDLE second = CreateSemaphoreA(nullptr, 5, 9, "DoRizAruSem");
  ASSERT_NE(second, 0);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  HANDLE opened = OpenSemaphoreA(SEMAPHORE_ALL_ACCESS, FALSE, "DoRizAruSem");
  ASSERT_NE(opened, 0);
  // Still 0: had the second creation's count of 5 been applied, this wait would succeed.
  EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_TIMEOUT);
  ASSERT_TRUE(ReleaseSemaphore(opened, 1, nullptr));
  // The second handle asked for a maximum of 9, but the shared one is 1 and already reached.
  EXPECT_FALSE(ReleaseSemaphore(second, 1, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_TOO_MANY_POSTS);
  EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_OBJECT_0);
  // Names match exactly, and events and semaphores do not mix under one name.
  EXPECT_EQ(OpenSemaphoreA(SEMAPHORE_ALL_ACCESS, FALSE, "dorizarusem"), 0);
  EXPECT_EQ(CreateEventA(nullptr, TRUE, FALSE, "DoRizAruSem"), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // All three have to be closed, as any one left open would keep the object and its name.
  for (HANDLE handle : {first, second, opened}) CloseHandle(handle);
  // Gone with its last handle: a new one starts afresh.
  EXPECT_EQ(OpenSemaphoreA(SEMAPHORE_ALL_ACCESS, FALSE, "DoRizAruSem"), 0);
  // Made with a count of 1, where the old object was left at 0, so the wait below shows that
  // nothing was carried over.
  HANDLE fresh = CreateSemaphoreA(nullptr, 1, 1, "DoRizAruSem");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(WaitForSingleObject(fresh, 0), WAIT_OBJECT_0);
  CloseHandle(fresh);
}

TEST(NamedObjects, AnyNameIsOneObjectInsideTheMachine) {
  TempMachine machine;
  // Each name is its own object, however close its spelling to another's.
  const char* names[] = {"../../escape", "a/b", "a%2Fb", "..", ".", "Global\\x", "with spaces"};
  // The events stay open until the end: if each were closed at once, two names falling on one
  // object would go unnoticed.
  std::vector<HANDLE> events;
  for (const char* name : names) {
    events.push_back(CreateEventA(nullptr, TRUE, FALSE, name));
    ASSERT_NE(events.back(), 0) << name;
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << name;
  }
  // A slash in a name must not make a folder among the records.
  for (const auto& entry : std::filesystem::directory_iterator(machine.Dir() / "kernel" / "object")) {
    EXPECT_FALSE(entry.is_directory()) << entry.path();
  }
  // Taken as a path from kernel/object, "../../escape" would land in the machine's own folder. Its
  // kernel folder and its parent are checked as well.
  for (const auto& place : {machine.Dir(), machine.Dir() / "kernel", machine.Dir().parent_path()}) {
    EXPECT_FALSE(std::filesystem::exists(place / "escape")) << place;
  }
  for (HANDLE event : events) CloseHandle(event);
  EXPECT_EQ(CreateEventA(nullptr, TRUE, FALSE, std::string(300, 'x').c_str()), 0);
  EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
}

TEST(NamedObjects, TwoMachinesNeverShareAnObject) {
  TempMachine one;
  TempMachine two;
  // Needed because making the second machine left that one current.
  one.MakeCurrent();
  HANDLE semaphore = CreateSemaphoreA(nullptr, 1, 1, "DoRizAruSem");
  ASSERT_NE(semaphore, 0);
  two.MakeCurrent();
  EXPECT_EQ(OpenSemaphoreA(SEMAPHORE_ALL_ACCESS, FALSE, "DoRizAruSem"), 0);
  HANDLE other = CreateSemaphoreA(nullptr, 0, 1, "DoRizAruSem");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  // The counts differ, 0 here and 1 on the first machine, so a shared object would show. The first
  // handle still works while the other machine is current.
  EXPECT_EQ(WaitForSingleObject(other, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
  CloseHandle(other);
  CloseHandle(semaphore);
}

// This process holds its handle throughout, so the semaphore and its count outlive each peer that
// opens it.
TEST(NamedObjects, ASemaphoreMadeByOneProcessIsReleasedByAnother) {
  TempMachine machine;
  HANDLE semaphore = CreateSemaphoreA(nullptr, 0, 1, "DoRizAruSem");
  ASSERT_NE(semaphore, 0);
  {
    ChildProcess peer(PeerCommand(machine, {"release", "DoRizAruSem"}));
    // The number printed is the count before the release.
    EXPECT_EQ(peer.ReadLine(), "released 0");
    EXPECT_EQ(peer.Wait(), 0);
  }
  {
    ChildProcess peer(PeerCommand(machine, {"release", "DoRizAruSem"}));
    EXPECT_EQ(peer.ReadLine(), "error 298");  // ERROR_TOO_MANY_POSTS: the count is at its 1
  }
  EXPECT_EQ(WaitForSingleObject(semaphore, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT);
  CloseHandle(semaphore);
  ChildProcess late(PeerCommand(machine, {"release", "DoRizAruSem"}));
  EXPECT_EQ(late.ReadLine(), "error 2");  // gone with the last handle
}

TEST(NamedObjects, AProcessWaitingOnItsSemaphoreIsReleasedByTheOpener) {
  TempMachine machine;
  ChildProcess peer(PeerCommand(machine, {"wait", "DoRizAruSem"}));
  // Waiting for this line matters: the peer prints it after creating the semaphore, so the open
  // below cannot come too early.
  ASSERT_EQ(peer.ReadLine(), "ready");
  // What the client does at start: open, and release by one.
  HANDLE semaphore = OpenSemaphoreA(SEMAPHORE_ALL_ACCESS, FALSE, "DoRizAruSem");
  ASSERT_NE(semaphore, 0);
  ASSERT_TRUE(ReleaseSemaphore(semaphore, 1, nullptr));
  EXPECT_EQ(peer.ReadLine(), "signalled");
  EXPECT_EQ(peer.Wait(), 0);
  CloseHandle(semaphore);
}

}  // namespace
