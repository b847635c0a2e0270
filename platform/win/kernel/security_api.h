// Security descriptors, as far as objects of the machine use them: a descriptor whose access
// list is present and null lets every local account in (the host mode 0666); anything else
// leaves an object to the account that made it (0600). Access lists themselves are not kept.
#pragma once

#include <sys/types.h>

#include "platform/win/base/win_types.h"

struct ACL;

struct SECURITY_DESCRIPTOR {
  BYTE Revision;
  BYTE Sbz1;
  WORD Control;
  void* Owner;
  void* Group;
  ACL* Sacl;
  ACL* Dacl;
};

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  void* lpSecurityDescriptor;
  BOOL bInheritHandle;  // no handle is inherited here: children get none
};

constexpr DWORD SECURITY_DESCRIPTOR_REVISION = 1;
constexpr WORD SE_DACL_PRESENT = 0x0004;
constexpr WORD SE_DACL_DEFAULTED = 0x0008;

// An empty descriptor; FALSE with ERROR_UNKNOWN_REVISION for any revision but 1.
BOOL InitializeSecurityDescriptor(void* pSecurityDescriptor, DWORD dwRevision);
// Sets the access list. Only a null list is understood (present: everyone; absent: the
// default); a real list fails with ERROR_INVALID_ACL.
BOOL SetSecurityDescriptorDacl(void* pSecurityDescriptor, BOOL bDaclPresent, ACL* pDacl, BOOL bDaclDefaulted);

namespace win {

// The host permission bits for an object made with these attributes (null: the default).
mode_t HostModeFor(const SECURITY_ATTRIBUTES* attributes);

}  // namespace win
