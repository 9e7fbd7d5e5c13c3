// The web view, confined to the embedded page.
#pragma once

#include <webkit2/webkit2.h>

#include "shell/assets.h"

namespace shell {

inline constexpr const char* START_PAGE = "tallydesk://app/index.html";

/// Sets what the web processes find in their environment. Call it before any thread starts, since the
/// environment is not safe to change beside readers.
void prepare_web_process();

/// Whether the address is the start page, at whichever fragment.
bool is_start_page(const char* uri);

/// A view that serves `assets`, which must outlive it, and never navigates anywhere else. It has loaded
/// nothing yet.
WebKitWebView* create_web_view(const AssetSet& assets, bool automated);

}  // namespace shell
