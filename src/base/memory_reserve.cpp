#include "base/memory_reserve.h"

#include <array>
#include <atomic>
#include <exception>
#include <new>

#include <sys/mman.h>

namespace memory_reserve {
namespace {

// Enough for what unwinds from any command to free its values, in slices, since the threads of one command
// can run short together. It is never touched: it costs address space and commit charge, but no memory.
constexpr size_t SLICES = 8;
constexpr size_t SLICE_SIZE = 2 << 20;

std::array<std::atomic<void*>, SLICES> slices{};

bool release_slice() {
  for (std::atomic<void*>& slice : slices) {
    if (void* held = slice.exchange(nullptr)) {
      ::munmap(held, SLICE_SIZE);
      return true;
    }
  }
  return false;
}

void on_failed_allocation() {
  // A value freed while a failure unwinds may not fail itself: it is given room and tries again.
  if (std::uncaught_exceptions() > 0 && release_slice()) return;
  // Anything else fails, and leaves room for what unwinds from it. A retry would only eat that room.
  release_slice();
  throw std::bad_alloc();
}

}  // namespace

void install() {
  renew();
  std::set_new_handler(on_failed_allocation);
}

void renew() {
  for (std::atomic<void*>& slice : slices) {
    if (slice.load(std::memory_order_relaxed)) continue;
    void* mapped = ::mmap(nullptr, SLICE_SIZE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return;
    void* none = nullptr;
    if (!slice.compare_exchange_strong(none, mapped)) ::munmap(mapped, SLICE_SIZE);
  }
}

void run_short() {
  release_slice();
  throw std::bad_alloc();
}

}  // namespace memory_reserve
