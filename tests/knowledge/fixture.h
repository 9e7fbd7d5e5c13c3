// What the tests of the knowledge base share.
#pragma once

#include "support/chat_peer.h"
#include "support/collections.h"
#include "support/driver.h"
#include "support/testing.h"

namespace test {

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
