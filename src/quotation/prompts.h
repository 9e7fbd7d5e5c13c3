// What the model is told when it drafts or revises a quotation.
#pragma once

#include <string>
#include <string_view>

#include "store/store.h"

namespace quotation {

/// The system text of both.
extern const std::string_view DRAFT_SYSTEM_PROMPT;

/// The request amid what the company knows: its template, documents, knowledge graph, catalog and glossary
/// and, when there is a customer, their memo and latest quotations. Each part is capped, so the prompt does
/// not grow with the data.
std::string build_draft_prompt(const store::Record& customer, std::string_view request_text);

/// The base's lines, terms and confirmed answers, and the instruction.
std::string build_revision_prompt(const Json& base, std::string_view revision_text);

}  // namespace quotation
