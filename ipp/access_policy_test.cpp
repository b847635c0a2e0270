#include "ipp/access_policy.h"

#include <gtest/gtest.h>

namespace ipp {

namespace {

const Requester kAnonymous{"anonymous", Proof::kNone, false};
const Requester kAlice{"alice", Proof::kAuthenticated, false};
const Requester kAdmin{"root", Proof::kAuthenticated, true};

TEST(AccessPolicyTest, EachOperationNeedsItsRight) {
  struct Case {
    ipp_op_t operation;
    Right right;
  };
  const Case cases[] = {
      {IPP_OP_PRINT_JOB, Right::kAnyone},
      {IPP_OP_GET_JOBS, Right::kAnyone},
      {IPP_OP_CANCEL_MY_JOBS, Right::kAdministrator},  // PAPPL cancels every job for it
      {IPP_OP_CANCEL_JOB, Right::kOwner},
      {IPP_OP_SEND_DOCUMENT, Right::kOwner},
      {IPP_OP_RELEASE_JOB, Right::kOwner},
      {IPP_OP_GET_NOTIFICATIONS, Right::kOwner},
      {IPP_OP_CREATE_PRINTER_SUBSCRIPTIONS, Right::kAdministrator},  // every job's events
      {IPP_OP_PAUSE_PRINTER, Right::kAdministrator},
      {IPP_OP_CANCEL_JOBS, Right::kAdministrator},
      {IPP_OP_SET_PRINTER_ATTRIBUTES, Right::kAdministrator},
      {IPP_OP_SHUTDOWN_ALL_PRINTERS, Right::kAdministrator},
      {IPP_OP_CANCEL_CURRENT_JOB, Right::kAdministrator},      // whoever's job is printing
      {static_cast<ipp_op_t>(0x4099), Right::kAdministrator},  // one nobody knows yet
  };
  for (const Case& c : cases) EXPECT_EQ(RightNeeded(c.operation), c.right) << ippOpString(c.operation);
}

TEST(AccessPolicyTest, OwnersAndAdministratorsAreAllowedTheOthersToldWhy) {
  struct Case {
    Right right;
    const Requester& requester;
    const char* owner;
    Verdict verdict;
  };
  const Case cases[] = {
      {Right::kAnyone, kAnonymous, "", Verdict::kAllowed},
      {Right::kOwner, kAlice, "alice", Verdict::kAllowed},
      {Right::kOwner, kAdmin, "alice", Verdict::kAllowed},
      {Right::kOwner, kAlice, "bob", Verdict::kForbidden},
      {Right::kOwner, kAnonymous, "alice", Verdict::kNotAuthorized},  // may log in
      {Right::kOwner, kAnonymous, "anonymous", Verdict::kAllowed},
      {Right::kOwner, kAlice, "", Verdict::kForbidden},  // no such job: refused as another's
      {Right::kAdministrator, kAdmin, "", Verdict::kAllowed},
      {Right::kAdministrator, kAlice, "", Verdict::kForbidden},
      {Right::kAdministrator, kAnonymous, "", Verdict::kNotAuthorized},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decide(c.right, c.requester, c.owner), c.verdict)
        << c.requester.user << " on a job of " << c.owner;
  }
}

}  // namespace

}  // namespace ipp
