#include "ipp/access_policy.h"

namespace ipp {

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
    case IPP_OP_GET_SUBSCRIPTIONS:  // the requester's own subscriptions only
      return Right::kAnyone;
    case IPP_OP_SEND_DOCUMENT:
    case IPP_OP_CANCEL_JOB:
    case IPP_OP_HOLD_JOB:
    case IPP_OP_RELEASE_JOB:
    case IPP_OP_CLOSE_JOB:
    case IPP_OP_CREATE_JOB_SUBSCRIPTIONS:
    case IPP_OP_GET_SUBSCRIPTION_ATTRIBUTES:
    case IPP_OP_GET_NOTIFICATIONS:
      return Right::kOwner;
    // Also Create-Printer-Subscriptions (its events name every job and its owner) and
    // Cancel-My-Jobs (PAPPL cancels every job of the printer for it, as for Cancel-Jobs).
    default:
      return Right::kAdministrator;
  }
}

Verdict Decide(Right right, const Requester& requester, const std::string& owner) {
  switch (right) {
    case Right::kAnyone:
      return Verdict::kAllowed;
    case Right::kOwner:
      return OwnsOrAdministers(requester, owner) ? Verdict::kAllowed : Refusal(requester);
    case Right::kAdministrator:
      break;
  }
  return requester.administrator ? Verdict::kAllowed : Refusal(requester);
}

bool MaySeePrivateValues(const Requester& requester, const std::string& job_owner) {
  return OwnsOrAdministers(requester, job_owner);
}

}  // namespace ipp
