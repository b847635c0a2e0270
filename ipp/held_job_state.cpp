// A held job says why it waits. PAPPL holds a job for job-hold-until (or Hold-Job) and gives it
// no job-state-reasons at all in that state, which clients require; so this takes the place of
// PAPPL's function that copies a job's state into a response (the program exports it, see
// CMakeLists.txt), and adds job-hold-until-specified to a held job's state.
#include <dlfcn.h>
#include <pappl/pappl.h>

#include <string_view>

namespace {

// The last job-state of the message (the job's just copied), and whether reasons follow it.
ipp_attribute_t* LastJobState(ipp_t* ipp, bool* reasons_follow) {
  ipp_attribute_t* state = nullptr;
  for (ipp_attribute_t* at = ippFirstAttribute(ipp); at; at = ippNextAttribute(ipp)) {
    const char* name = ippGetName(at);
    if (!name) continue;
    if (std::string_view(name) == "job-state") {
      state = at;
      *reasons_follow = false;
    } else if (state && std::string_view(name) == "job-state-reasons") {
      *reasons_follow = true;
    }
  }
  return state;
}

}  // namespace

extern "C" void _papplJobCopyStateNoLock(pappl_job_t* job, ipp_tag_t group, ipp_t* ipp, cups_array_t* ra) {
  using CopyState = void (*)(pappl_job_t*, ipp_tag_t, ipp_t*, cups_array_t*);
  static const CopyState pappls = reinterpret_cast<CopyState>(dlsym(RTLD_NEXT, "_papplJobCopyStateNoLock"));
  pappls(job, group, ipp, ra);
  if (ra && !cupsArrayFind(ra, const_cast<char*>("job-state-reasons"))) return;
  bool reasons_follow = false;
  ipp_attribute_t* state = LastJobState(ipp, &reasons_follow);
  if (state && ippGetInteger(state, 0) == IPP_JSTATE_HELD && !reasons_follow) {
    ippAddString(ipp, group, IPP_CONST_TAG(IPP_TAG_KEYWORD), "job-state-reasons", nullptr,
                 "job-hold-until-specified");
  }
}
