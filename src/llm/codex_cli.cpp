#include "llm/codex_cli.h"

#include "base/json.h"
#include "llm/cli_probe.h"
#include "platform/folders.h"

namespace codex_cli {
namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

std::unexpected<ReadFailure> refuse(std::string reason, std::string message) {
  return std::unexpected(ReadFailure{std::move(reason), std::move(message)});
}

}  // namespace

Json probe_version() {
  return cli_probe::probe_version("codex", cli_probe::Silence::NotFound);
}

fs::path sign_in_file() {
  const auto home = folders::home();
  return home ? *home / ".codex/auth.json" : fs::path();
}

std::expected<llm::Tokens, ReadFailure> read_sign_in_file() {
  const fs::path path = sign_in_file();
  const Result<std::string> content = files::read(path);
  if (content) return parse_sign_in(*content, llm::token_source::CODEX_FILE);

  std::error_code ignored;
  if (fs::status(path, ignored).type() == fs::file_type::not_found)
    return refuse("not-found", "auth.json 을 찾을 수 없습니다: " + files::display(path));
  return refuse("unknown", "auth.json 을 읽지 못했습니다: " + content.error());
}

std::expected<llm::Tokens, ReadFailure> parse_sign_in(std::string_view content, std::string_view source) {
  if (content.starts_with(BYTE_ORDER_MARK)) content.remove_prefix(BYTE_ORDER_MARK.size());
  const Result<Json> file = json::parse(content);
  if (!file) return refuse("parse-error", "auth.json 을 해석하지 못했습니다: " + file.error());

  auto tokens = llm::tokens_from_grant(json::member(*file, "tokens"), source);
  if (!tokens)
    return refuse("no-access-token",
                  "auth.json 에 access_token 이 없습니다. codex login 을 먼저 완료하세요.");
  return std::move(*tokens);
}

}  // namespace codex_cli
