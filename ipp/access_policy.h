// Who may do what on the printer application: anyone prints and asks about the printer and the
// jobs; a job's owner or an administrator cancels, holds, releases it or adds to it; everything
// else (pausing, disabling, settings, defaults, deleting the printer, shutting down, the web
// pages that change anything) only an administrator. Operations not named here need an
// administrator, so that one PAPPL adds later is not open to everyone.
#pragma once

#include <cups/ipp.h>

#include <string>

enum class Right { kAnyone, kJobOwner, kAdministrator };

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

// Whether the requester has the right; job_owner is the owner of the job the request is about.
Verdict Decide(Right right, const Requester& requester, const std::string& job_owner);
// Whether the requester may see the job's name and owner (Get-Jobs lists a user's own jobs only).
bool MaySeePrivateValues(const Requester& requester, const std::string& job_owner);
