// Who may do what on the printer application: anyone prints and asks about the printer and the
// jobs; a job's owner or an administrator cancels, holds, releases it, adds to it or subscribes
// to its events, and a subscription's owner reads its events; everything else (pausing,
// disabling, settings, defaults, deleting the printer, shutting down, the web pages that change
// anything, cancelling or subscribing to every job) only an administrator. Operations not named
// here need an administrator, so that one PAPPL adds later is not open to everyone.
#pragma once

#include <cups/ipp.h>

#include <string>

namespace ipp {

// kOwner: of the job or the subscriptions the request is about.
enum class Right { kAnyone, kOwner, kAdministrator };

// The right an IPP operation needs.
Right RightNeeded(ipp_op_t operation);

enum class Proof { kNone, kAuthenticated };

struct Requester {
  std::string user;  // "anonymous" without proof
  Proof proof = Proof::kNone;
  bool administrator = false;
};

// kNotAuthorized: the client may ask again with credentials; kForbidden: this user may not.
enum class Verdict { kAllowed, kNotAuthorized, kForbidden };

// Whether the requester has the right; owner is the owner of what the request is about.
Verdict Decide(Right right, const Requester& requester, const std::string& owner);
// Whether the requester may see the job's name and owner (Get-Jobs lists a user's own jobs only).
bool MaySeePrivateValues(const Requester& requester, const std::string& job_owner);

}  // namespace ipp
