// Having the LLM answer from the knowledge graph. It is shown nothing from outside the scope.
#pragma once

#include "base/result.h"
#include "knowledge/graph_rules.h"

namespace graph {

/// Answers from the relations around the keywords that the question names, or with `fallback` around the
/// best-connected ones: `answer`, `seeds`, `edges`, `edgesUsed` and `fallback`. Each relation is told once,
/// to the model and in `edges`, with the `count` of the edges that state it. An empty scope gives only a
/// fixed `answer` and no `seeds`, without a request.
Result<Json> query(const std::string& question, const ScopeFilter& scope);

/// The first `node` with that id or label, with its `outgoing` and `incoming` relations, each once with its
/// `count`: at most forty of each, those of the best-connected neighbours first, and as `outgoingTotal` and
/// `incomingTotal` how many there are.
Result<Json> neighbours(const std::string& keyword, const ScopeFilter& scope);

/// One page of the node's facts, those of its best-connected neighbours first, each once with its `count`,
/// as `relations` (`outgoing`, `otherId`, `otherLabel`, `otherKind`, `otherDegree`, `relation`, `tag`,
/// `confidence`), with the node's `degree` and as `total` the number of its facts.
Result<Json> neighbourhood(const std::string& keyword, size_t offset, size_t limit, const ScopeFilter& scope);

/// The neighbourhood as `raw`, and its `explanation` in a few sentences.
Result<Json> explain(const std::string& keyword, const ScopeFilter& scope);

}  // namespace graph
