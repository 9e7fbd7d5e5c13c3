// Where the vault's key goes on a desktop with a session bus: to a real keyring, or past one that is silent.
#include <cstdio>
#include <thread>

#include "base/regex.h"
#include "support/chat_peer.h"
#include "support/driver.h"
#include "support/testing.h"

namespace test {
namespace {

const std::string LOCKED_KEYRING = "gnome-keyring-daemon --foreground --components=secrets";
const std::string UNLOCKED_KEYRING = "printf password | " + LOCKED_KEYRING + " --unlock";

/// A keyring that is slow on a busy machine is rightly passed over, so whatever needs it gets several tries.
bool soon(const std::function<bool()>& attempt) {
  for (int tries = 0; tries < 20; ++tries) {
    if (attempt()) return true;
  }
  return false;
}

/// A session bus of the test's own, whose Secret Service can be asked to start but never does.
class SessionBus {
 public:
  /// `service` is a shell command to run beside the bus.
  explicit SessionBus(const std::string& service = "true") {
    write_file("services/org.freedesktop.secrets.service",
               "[D-BUS Service]\nName=org.freedesktop.secrets\nExec=/bin/true\n");
    write_file("bus.conf", fmt::format(R"(<busconfig><listen>{}</listen><servicedir>services</servicedir>
      <policy context="default"><allow own="*"/><allow send_destination="*"/><allow receive_sender="*"/></policy>
      </busconfig>)",
                                       address_));
    // The shell ends what it started when its input ends, and so also when this process dies.
    const std::string script = fmt::format(R"(export DBUS_SESSION_BUS_ADDRESS='{}' XDG_RUNTIME_DIR="$HOME"
      exec >bus.log 2>&1
      dbus-daemon --config-file=bus.conf --nofork & bus=$!
      until [ -S bus ]; do sleep 0.01; done
      {} & service=$!
      cat; kill $service $bus; wait)",
                                           address_, service);
    shell_ = ::popen(script.c_str(), "we");
    while (!fs::exists("bus")) std::this_thread::yield();
  }
  SessionBus(const SessionBus&) = delete;
  ~SessionBus() {
    ::pclose(shell_);
    fs::remove("bus");
  }

  Driver::Options options() const { return {.environment = {{"DBUS_SESSION_BUS_ADDRESS", address_}}}; }

 private:
  const std::string address_ = "unix:path=" + (home() / "bus").native();
  FILE* shell_;
};

struct Keyring : testing::Test {
  Keyring() { write_config({{"llm", {{"openai", {{"baseUrl", llm.base_url()}}}}}}); }

  void store_secret(const Driver::Options& options) {
    Driver(options).ok("llm_set_key", {{"providerId", "openai"}, {"key", ChatPeer::KEY}});
  }

  bool stores_in_keyring(const SessionBus& bus) {
    return soon([&] {
      fs::remove(key_file);
      store_secret(bus.options());
      return !fs::exists(key_file);
    });
  }

  /// Whether a new start can open the secret, as the service that receives it sees.
  bool opens(const Driver::Options& options) {
    return Driver(options).ok("llm_test_call", {{"providerId", "openai"}})["ok"] == true;
  }

  ChatPeer llm{[](const ChatCall&) { return chat_text("pong"); }};
  const fs::path key_file = local_folder() / "credentials.key";
};

TEST_F(Keyring, HoldsTheKeyWhenItAnswersAndOlderSecretsStillOpen) {
  store_secret({});
  const SessionBus bus(UNLOCKED_KEYRING);
  EXPECT_TRUE(opens(bus.options()));

  ASSERT_TRUE(stores_in_keyring(bus));
  EXPECT_FALSE(opens({}));
  EXPECT_TRUE(soon([&] { return opens(bus.options()); }));
}

TEST_F(Keyring, ThatIsLockedKeepsItsKey) {
  ASSERT_TRUE(stores_in_keyring(SessionBus(UNLOCKED_KEYRING)));
  {
    const SessionBus bus(LOCKED_KEYRING);
    EXPECT_FALSE(opens(bus.options()));
    Driver(bus.options()).ok("llm_set_key", {{"providerId", "openrouter"}, {"key", "sk-or-1"}});
    EXPECT_TRUE(fs::exists(key_file));
  }
  const SessionBus bus(UNLOCKED_KEYRING);
  EXPECT_TRUE(soon([&] { return opens(bus.options()); }));
}

TEST_F(Keyring, ThatNeverAnswersIsPassedOver) {
  const SessionBus bus;
  store_secret(bus.options());
  EXPECT_TRUE(fs::exists(key_file));
  EXPECT_TRUE(opens({}));
}

TEST_F(Keyring, ThatNeverAnswersIsNotWaitedForOncePerSecret) {
  ASSERT_TRUE(stores_in_keyring(SessionBus(UNLOCKED_KEYRING)));
  const fs::path vault_file = local_folder() / "credentials.json";
  Json vault = read_json(vault_file);
  for (const char* key : {"llm.openai.tokens", "llm.openrouter.apiKey", "llm.velmont.apiKey"})
    vault[key] = vault.at("llm.openai.apiKey");
  write_file(vault_file, json::pretty(vault));

  const SessionBus bus;
  Driver app(bus.options());
  for (const Json& provider : app.ok("llm_list_providers")) EXPECT_EQ(provider.at("hasAnyKey"), false);
  EXPECT_THAT(Regex("the keyring does not answer").find_all(app.trace()), SizeIs(1));
}

}  // namespace
}  // namespace test
