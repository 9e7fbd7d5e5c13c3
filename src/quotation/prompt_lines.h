// How records are written into a prompt: one text for each record, in the given order.
#pragma once

#include <string>
#include <vector>

#include "store/store.h"

namespace quotation {

std::vector<std::string> catalog_lines(const store::Records& items);
std::vector<std::string> glossary_lines(const store::Records& terms);

/// For each quotation a block of its heading, its lines and its `confirmed_answers`.
std::vector<std::string> history_lines(const store::Records& quotations);

/// The questions that the owner has answered, as a block that begins with a line break; empty without any.
std::string confirmed_answers(const Json& quotation);

}  // namespace quotation
