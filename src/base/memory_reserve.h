// Address space held back for the moment that memory runs out.
//
// A failed allocation unwinds through destructors that allocate again: a JSON value of any size takes a list
// to free its members without recursion, and a destructor that fails ends the program. When the system
// refuses an allocation, part of the reserve is handed back before the failure is thrown, and more of it to
// each allocation made while a failure unwinds, so that what unwinds has room. The next command takes it
// again.
#pragma once

namespace memory_reserve {

/// Holds the reserve, if the system has room for it, and routes failed allocations through it. Once, at
/// the start.
void install();

/// Takes the reserve again after a shortage, if there is room; does nothing while it is held.
void renew();

/// Gives the reserve back and throws std::bad_alloc: for memory that the program maps itself.
[[noreturn]] void run_short();

}  // namespace memory_reserve
