/*
 * Keeps the process's single hook record, whose hooks start out null.
 */
#include "driver/doc_hooks.h"

DocHooks& InstalledDocHooks() {
  static DocHooks hooks;
  return hooks;
}
