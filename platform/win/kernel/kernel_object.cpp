/*
 * Hands out handles for kernel objects and resolves them again through one map guarded by one
 * mutex. NewHandle stores a shared reference, ObjectOf copies it out and CloseHandle removes it,
 * so the lock covers only the table and not the work done on an object.
 */
#include "platform/win/kernel/kernel_object.h"

#include <map>
#include <mutex>

#include "platform/win/base/last_error.h"
#include "platform/win/kernel/handle_api.h"

namespace win {

namespace {

struct HandleTable {
  std::mutex mutex;
  std::map<HANDLE, std::shared_ptr<KernelObject>> objects;
  HANDLE last = 0;
};

// Never destroyed: threads may still close handles while the process exits.
HandleTable& Table() {
  static HandleTable* table = new HandleTable;
  return *table;
}

}  // namespace

HANDLE NewHandle(std::shared_ptr<KernelObject> object) {
  HandleTable& table = Table();
  std::lock_guard lock(table.mutex);
  table.last += 4;
  table.objects.emplace(table.last, std::move(object));
  return table.last;
}

std::shared_ptr<KernelObject> ObjectOf(HANDLE handle) {
  HandleTable& table = Table();
  std::lock_guard lock(table.mutex);
  auto found = table.objects.find(handle);
  return found == table.objects.end() ? nullptr : found->second;
}

}  // namespace win

BOOL CloseHandle(HANDLE handle) {
  win::HandleTable& table = win::Table();
  std::shared_ptr<win::KernelObject> object;
  {
    std::lock_guard lock(table.mutex);
    auto found = table.objects.find(handle);
    if (found == table.objects.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    object = std::move(found->second);
    table.objects.erase(found);
  }
  // Runs after the table's lock is released, so an object's Closed may take its own locks or use
  // handles without deadlocking on the table's mutex.
  object->Closed();
  return TRUE;
}
