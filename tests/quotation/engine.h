// The fixture of the tests that drive the quotation engine: a backend without sample data, and its model.
#pragma once

#include <optional>

#include "base/crypto.h"
#include "support/chat_peer.h"
#include "support/driver.h"
#include "support/paths.h"
#include "support/testing.h"

namespace test {

class Engine : public testing::Test {
 protected:
  explicit Engine(ChatPeer::Responder responder = nullptr) : llm(std::move(responder)) {
    llm.configure();
    write_user_state(Json::object());
  }

  /// Starts with the first call, so that a test can lay out the files before.
  Driver& app() { return app_ ? *app_ : app_.emplace(); }

  static void write_user_state(Json state) {
    state["seedOptOut"] = true;
    write_file(roaming_folder() / "user-state.json", json::compact(state));
  }

  static void given(std::string_view collection, const Json& records) {
    write_file(collection_file(collection), json::compact(records));
  }

  /// What is on disk.
  static Json stored(std::string_view collection) {
    const fs::path file = collection_file(collection);
    return fs::exists(file) ? read_json(file) : Json::array();
  }

  /// A fixed text of the program.
  static std::string fixed_text(const std::string& file) {
    std::string text = read_file(source_path("src/quotation/texts/" + file));
    text.pop_back();
    return text;
  }

  static Json with_opts(const Json& opts) { return {{"opts", opts}}; }

  /// Pins a long fixed text, so that no edit of it, however small, goes unnoticed.
  static std::string digest(std::string_view text) { return crypto::to_hex(crypto::sha256(text)); }

  ChatPeer llm;

 private:
  std::optional<Driver> app_;
};

}  // namespace test
