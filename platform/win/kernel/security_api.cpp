/*
 * Fills in security descriptors and turns them into host permission bits. A descriptor must be
 * initialised first, since SetSecurityDescriptorDacl refuses one without the right revision;
 * HostModeFor then reads only the present flag and the list pointer.
 */
#include "platform/win/kernel/security_api.h"

#include "platform/win/base/last_error.h"

BOOL InitializeSecurityDescriptor(void* pSecurityDescriptor, DWORD dwRevision) {
  if (dwRevision != SECURITY_DESCRIPTOR_REVISION) {
    SetLastError(ERROR_UNKNOWN_REVISION);
    return FALSE;
  }
  if (pSecurityDescriptor == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *static_cast<SECURITY_DESCRIPTOR*>(pSecurityDescriptor) =
      SECURITY_DESCRIPTOR{SECURITY_DESCRIPTOR_REVISION, 0, 0, nullptr, nullptr, nullptr, nullptr};
  return TRUE;
}

BOOL SetSecurityDescriptorDacl(void* pSecurityDescriptor, BOOL bDaclPresent, ACL* pDacl,
                               BOOL bDaclDefaulted) {
  auto* descriptor = static_cast<SECURITY_DESCRIPTOR*>(pSecurityDescriptor);
  if (descriptor == nullptr || descriptor->Revision != SECURITY_DESCRIPTOR_REVISION) {
    SetLastError(ERROR_INVALID_SECURITY_DESCR);
    return FALSE;
  }
  if (bDaclPresent && pDacl != nullptr) {
    SetLastError(ERROR_INVALID_ACL);
    return FALSE;
  }
  // Both flags are cleared first so that a later call can take back what an earlier one set.
  descriptor->Control &= static_cast<WORD>(~(SE_DACL_PRESENT | SE_DACL_DEFAULTED));
  if (bDaclPresent) {
    descriptor->Control |= SE_DACL_PRESENT;
    if (bDaclDefaulted) descriptor->Control |= SE_DACL_DEFAULTED;
  }
  // A list passed with bDaclPresent false is not an error; it is ignored and null is stored.
  descriptor->Dacl = nullptr;
  return TRUE;
}

namespace win {

mode_t HostModeFor(const SECURITY_ATTRIBUTES* attributes) {
  constexpr mode_t kEveryLocalAccount = 0666;
  constexpr mode_t kCreatorOnly = 0600;
  if (attributes == nullptr || attributes->lpSecurityDescriptor == nullptr) return kCreatorOnly;
  const auto* descriptor = static_cast<const SECURITY_DESCRIPTOR*>(attributes->lpSecurityDescriptor);
  // The flag tells two null lists apart: a freshly initialised descriptor has Control 0 and gives
  // 0600, one set with a present null list gives 0600 plus access for all others, 0666.
  bool everyone = (descriptor->Control & SE_DACL_PRESENT) && descriptor->Dacl == nullptr;
  return everyone ? kEveryLocalAccount : kCreatorOnly;
}

}  // namespace win
