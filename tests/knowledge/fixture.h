// What the tests of the knowledge base share.
#pragma once

#include "support/chat_peer.h"
#include "support/collections.h"
#include "support/driver.h"
#include "support/testing.h"

namespace test {

/// One member of each element.
inline std::vector<Json> each(const Json& elements, std::string_view key) {
  std::vector<Json> members;
  for (const Json& element : elements) members.push_back(json::member(element, key));
  return members;
}

inline Json import_args(const std::string& label, const std::string& title, const std::string& content) {
  return {{"label", label}, {"title", title}, {"content", content}};
}

/// A driver started in one of these finds no sample data, and talks to `llm`.
class KnowledgeTest : public testing::Test {
 protected:
  explicit KnowledgeTest(ChatPeer::Responder responder = nullptr) : llm(std::move(responder)) {}

  void SetUp() override {
    opt_out_of_samples();
    llm.configure();
  }

  ChatPeer llm;
};

}  // namespace test
