// Replacing the program with a newer, signed one. The feed is latest.json:
//
//     {"version": "1.3.0", "notes": "…", "pub_date": "…",
//      "platforms": {"linux-x86_64": {"url": "<the new executable>",
//                                     "signature": "<its minisign signature>"}}}
#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "base/files.h"
#include "base/json_fwd.h"
#include "shell/app_context.h"

namespace shell {

/// Both operations wait on the network; any thread may call them.
class Updater {
 public:
  Updater(app_context::Updater settings, Version running, fs::path executable);

  /// The offer (`version`, `currentVersion`, `body`, `date`) of the first endpoint that serves a manifest, or
  /// null when its version is not newer. Without an endpoint or a key it is null and nothing is sent.
  Result<Json> check();

  /// Downloads what the last check offered and, once its signature holds, puts it in place of the executable
  /// in one rename. After any failure the executable is as it was.
  Result<> download_and_install();

 private:
  struct Release {
    Version version;
    std::string notes;
    std::string date;
    std::string url;
    std::string signature;
  };

  static Result<Release> fetch_release(const std::string& endpoint);

  const app_context::Updater settings_;
  const Version running_;
  const fs::path executable_;

  std::mutex mutex_;
  std::optional<Release> latest_;
};

}  // namespace shell
