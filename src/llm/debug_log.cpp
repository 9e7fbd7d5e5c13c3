#include "llm/debug_log.h"

#include <deque>
#include <mutex>

#include "base/crypto.h"
#include "base/json.h"
#include "base/text.h"
#include "base/timestamp.h"
#include "core/secret_mask.h"
#include "llm/masking.h"

namespace llm::debug_log {
namespace {

constexpr size_t MAX_ENTRIES = 100;
constexpr size_t MAX_BODY_BYTES = 8192;
constexpr size_t MAX_ERROR_CHARS = 2000;

std::mutex mutex;
std::deque<Json> entries;
std::uint64_t last_id = 0;

/// Never ends inside a character.
std::string_view first_bytes(std::string_view text, size_t count) {
  if (text.size() <= count) return text;
  while (count > 0 && (static_cast<unsigned char>(text[count]) & 0xC0) == 0x80) --count;
  return text.substr(0, count);
}

}  // namespace

Json snapshot(std::optional<std::uint64_t> since_id) {
  const std::lock_guard lock(mutex);
  Json newer = Json::array();
  std::uint64_t id = last_id - entries.size();
  for (const Json& entry : entries) {
    if (++id > since_id.value_or(0)) newer.push_back(entry);
  }
  return newer;
}

void clear() {
  const std::lock_guard lock(mutex);
  entries.clear();
}

Call::Call(std::string_view provider, std::string_view label)
    : provider_(provider), label_(label), correlation_id_(crypto::to_hex(crypto::random_bytes(4))) {}

void Call::request(const http::Request& request) {
  sent_ = request.headers;
  Json headers = Json::object();
  for (const auto& [name, value] : sent_) headers[name] = value;
  add({{"kind", "request"},
       {"method", request.body ? "POST" : "GET"},
       {"url", mask_credentials(request.url, sent_)},
       {"headers", error_reporter::mask_members(headers)},
       {"body", shown_body(request.body.value_or(""))}});
}

void Call::response(int status, std::string_view body) const {
  add({{"kind", "response"},
       {"status", status},
       {"body", shown_body(body)},
       {"latency_ms", stopwatch_.elapsed_ms()}});
}

void Call::error(std::string_view message) const {
  add({{"kind", "error"},
       {"error", text::first_chars(mask_credentials(message, sent_), MAX_ERROR_CHARS)},
       {"latency_ms", stopwatch_.elapsed_ms()}});
}

void Call::add(Json entry) const {
  entry["provider"] = provider_;
  entry["label"] = label_;
  entry["correlation_id"] = correlation_id_;
  entry["ts"] = timestamp::millis();

  const std::lock_guard lock(mutex);
  entry["id"] = ++last_id;
  entries.push_back(std::move(entry));
  if (entries.size() > MAX_ENTRIES) entries.pop_front();
}

// Masked before it is cut, or the front half of a secret could stay.
std::string Call::shown_body(std::string_view body) const {
  const Result<Json> value = json::parse(body);
  const std::string whole = value ? json::compact(error_reporter::mask_members(*value)) : std::string(body);
  return std::string(first_bytes(mask_credentials(whole, sent_), MAX_BODY_BYTES));
}

}  // namespace llm::debug_log
