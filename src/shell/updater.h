// Replacing the program with a newer, signed one. The feed is latest.json:
//
//     {"version": "1.3.0", "notes": "…", "pub_date": "…",
//      "platforms": {"linux-x86_64": {"url": "<the new executable>",
//                                     "signature": "<its minisign signature>"}}}
//
// The feed itself is not signed, so it is believed about nothing that matters. A release is signed with the
// trusted comment "tallydesk <version> <platform>", for example
//
//     minisign -S -s maker.key -m tallydesk -t "tallydesk 1.3.0 linux-x86_64"
//
// and is installed only when that comment names this product, this platform and exactly the version that the
// feed offers, and that version is newer than the running one: a feed cannot pass off an old signed build as
// new, nor one built for another system. Every address, the feed's and the package's and each redirect's, is
// https; plain http is taken only from a loopback address, and never after https.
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

  /// Downloads what the last check offered and, once its signature and its trusted comment hold, puts it in
  /// place of the executable in one rename. After any failure the executable is as it was.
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
  Result<> check_comment(const std::string& comment, const Release& release) const;

  const app_context::Updater settings_;
  const Version running_;
  const fs::path executable_;

  std::mutex mutex_;
  std::optional<Release> latest_;
};

}  // namespace shell
