/*
 * Holds one application pointer in an atomic, so threads can read and set it without locks.
 */
#include "core/app_handle.h"

#include <atomic>

namespace lib {
namespace {

std::atomic<AppHandle*> current = nullptr;

}  // namespace

AppHandle* app_handle() {
  return current;
}

void set_app_handle(AppHandle& handle) {
  AppHandle* none = nullptr;
  current.compare_exchange_strong(none, &handle);
}

}  // namespace lib
