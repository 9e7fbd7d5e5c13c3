// Saving the records that the user keeps by hand: customers, catalog items and glossary terms.
//
// An object whose `id` is a text changes the members that it names in that record; any other value becomes a
// new record. Members are stored unchecked. Each save writes an audit entry and answers the stored record.
#pragma once

#include "store/store.h"

namespace commands {

Result<store::Record> customer_save(Json obj);

/// A new item without a code gets the next one.
Result<store::Record> item_save(Json obj);

Result<store::Record> term_save(Json obj);

}  // namespace commands
