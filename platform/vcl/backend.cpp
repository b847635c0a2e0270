/*
 * Keeps the single backend in a function-local static, headless until replaced; setting another
 * frees the old one and ends references to it.
 */
#include "platform/vcl/backend.h"

#include "platform/vcl/headless_backend.h"

namespace {

std::unique_ptr<TBackend>& Installed() {
  static std::unique_ptr<TBackend> backend = std::make_unique<THeadlessBackend>();
  return backend;
}

}  // namespace

TBackend& CurrentBackend() { return *Installed(); }

void SetBackend(std::unique_ptr<TBackend> backend) { Installed() = std::move(backend); }
