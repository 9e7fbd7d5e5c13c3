// The unsaved drafts of the new-quotation screen, kept across restarts exactly as the page sends them.
#pragma once

#include <string>

#include "store/store.h"

namespace commands {

/// The one saved last comes first.
Result<store::Records> draft_tab_list();

/// Updates the tab with the object's `id`. A tab that was removed meanwhile comes back under that id.
Result<store::Record> draft_tab_save(Json obj);

/// False when there was no such tab.
Result<bool> draft_tab_remove(const std::string& id);

/// Removes the tabs whose `id` is a text, and answers how many ids those were.
Result<size_t> draft_tab_clear_all();

}  // namespace commands
