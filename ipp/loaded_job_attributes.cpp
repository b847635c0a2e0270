// A waiting job that the state file brings back has its attributes read from the spool folder
// into the job PAPPL makes for it, which holds its own job-id, job-name, job-uri (at this run's
// address) and owner already: read as they are, those would be there twice, and clients refuse a
// job with an attribute twice. So this takes the place of CUPS' ippReadFile, which PAPPL calls
// for that alone (the program exports it, see CMakeLists.txt): what the message holds stays, the
// file's copies of it are left out.
#include <cups/ipp.h>
#include <dlfcn.h>

extern "C" ipp_state_t ippReadFile(int fd, ipp_t* ipp) {
  using ReadFile = ipp_state_t (*)(int, ipp_t*);
  static const ReadFile cups = reinterpret_cast<ReadFile>(dlsym(RTLD_NEXT, "ippReadFile"));
  ipp_t* read = ippNew();
  const ipp_state_t state = cups(fd, read);
  for (ipp_attribute_t* at = ippFirstAttribute(read); at; at = ippNextAttribute(read)) {
    const char* name = ippGetName(at);
    if (name && !ippFindAttribute(ipp, name, IPP_TAG_ZERO)) ippCopyAttribute(ipp, at, 0);
  }
  ippDelete(read);
  return state;
}
