#include "ipp/access_policy.h"

namespace {

bool OwnsOrAdministers(const Requester& requester, const std::string& job_owner) {
  return requester.administrator || requester.user == job_owner;
}

Verdict Refusal(const Requester& requester) {
  return requester.proof == Proof::kNone ? Verdict::kNotAuthorized : Verdict::kForbidden;
}

}  // namespace

Right RightNeeded(ipp_op_t operation) {
  switch (operation) {
    case IPP_OP_PRINT_JOB:
    case IPP_OP_VALIDATE_JOB:
    case IPP_OP_CREATE_JOB:
    case IPP_OP_GET_JOBS:
    case IPP_OP_GET_JOB_ATTRIBUTES:
    case IPP_OP_GET_PRINTER_ATTRIBUTES:
    case IPP_OP_GET_PRINTER_SUPPORTED_VALUES:
    case IPP_OP_GET_SYSTEM_ATTRIBUTES:
    case IPP_OP_GET_SYSTEM_SUPPORTED_VALUES:
    case IPP_OP_GET_PRINTERS:
    case IPP_OP_IDENTIFY_PRINTER:
    case IPP_OP_CANCEL_MY_JOBS:  // the requester's own jobs only
    case IPP_OP_CREATE_PRINTER_SUBSCRIPTIONS:
    case IPP_OP_CREATE_JOB_SUBSCRIPTIONS:
    case IPP_OP_GET_SUBSCRIPTION_ATTRIBUTES:
    case IPP_OP_GET_SUBSCRIPTIONS:
    case IPP_OP_GET_NOTIFICATIONS:
      return Right::kAnyone;
    case IPP_OP_SEND_DOCUMENT:
    case IPP_OP_CANCEL_JOB:
    case IPP_OP_HOLD_JOB:
    case IPP_OP_RELEASE_JOB:
    case IPP_OP_CLOSE_JOB:
      return Right::kJobOwner;
    default:
      return Right::kAdministrator;
  }
}

Verdict Decide(Right right, const Requester& requester, const std::string& job_owner) {
  switch (right) {
    case Right::kAnyone:
      return Verdict::kAllowed;
    case Right::kJobOwner:
      return OwnsOrAdministers(requester, job_owner) ? Verdict::kAllowed : Refusal(requester);
    case Right::kAdministrator:
      break;
  }
  return requester.administrator ? Verdict::kAllowed : Refusal(requester);
}

bool MaySeePrivateValues(const Requester& requester, const std::string& job_owner) {
  return OwnsOrAdministers(requester, job_owner);
}
