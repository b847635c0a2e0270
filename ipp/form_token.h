// The token of the web pages' forms, which keeps a page of another site from posting a form as an
// administrator whose browser is logged in. PAPPL's token is one value for every user of a host
// for a day (its session key), so a token an administrator saw, or one from the hour before, would
// post any form. This program's token names the user it was made for and the time, signed with a
// key of this run: it is taken from that user alone, for kFormTokenLifetime. It takes the place of
// PAPPL's papplClientGetCSRFToken and papplClientIsValidForm (the program exports them, see
// CMakeLists.txt), so that PAPPL's own pages make and check it.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace ipp {

// How long a page's form may be posted after the page was shown.
inline constexpr std::chrono::seconds kFormTokenLifetime = std::chrono::hours(1);

// A token for the user, made at `made` (seconds of a clock that only goes forward), signed with
// the key: 64 characters, as PAPPL's are.
std::string MakeFormToken(const std::vector<uint8_t>& key, const std::string& user, uint32_t made);
// Whether the token was made with the key for the user, no more than kFormTokenLifetime before
// `now`.
bool IsValidFormToken(const std::vector<uint8_t>& key, const std::string& user, uint32_t now,
                      const std::string& token);

}  // namespace ipp
