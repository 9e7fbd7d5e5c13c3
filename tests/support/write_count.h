// A collection is rewritten whole, so a write for each record would take quadratic time.
#pragma once

#include <map>

#include <sys/inotify.h>

#include "base/descriptor.h"
#include "support/driver.h"
#include "support/testing.h"

namespace test {

using Writes = std::map<std::string, int>;

/// How often the command renames a new file into the place of each collection.
inline Writes writes_of(Driver& app, const std::string& command, const Json& args = Json::object()) {
  app.ok("seed_has");  // It waits for the sample data: the start-up, with its own writes, is over.
  const Descriptor watch(inotify_init1(IN_NONBLOCK));
  // Watching both halves of a rename keeps the system from folding equal events into one.
  EXPECT_GE(inotify_add_watch(watch.get(), (local_folder() / "data").c_str(), IN_MOVE), 0);
  app.ok(command, args);

  Writes writes;
  alignas(inotify_event) char events[1 << 16];
  const ssize_t size = read(watch.get(), events, sizeof events);
  for (const char* at = events; at < events + std::max<ssize_t>(size, 0);) {
    const auto* event = reinterpret_cast<const inotify_event*>(at);
    // The graph's lean form, which a read of the graph may keep meanwhile, is no collection.
    const fs::path name = event->name;
    if (event->mask & IN_MOVED_TO && name.extension() == ".json") ++writes[name.stem()];
    at += sizeof *event + event->len;
  }
  return writes;
}

}  // namespace test
