// What a row of the command table is made of.
//
//     row("customer_find", Mode::Sync, {"id"},
//         [](const std::string& id) { return store::find_by_id(CUSTOMERS, id); })
//
// The body's parameter types say how the keys are read, in order: std::string, bool, std::uint32_t,
// std::uint64_t, std::vector<std::string>, Json (any value), or std::optional of one of them (absent or null
// is none). A first parameter of type platform::Desktop& takes no key.
//
// The body returns nothing (null), whatever converts to Json, OrderedJson, store::Record, store::Records,
// store::Snapshot, a std::optional of one of them, or any of these as a Result.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <tuple>

#include "base/json.h"
#include "platform/desktop.h"
#include "store/store.h"

namespace commands {

enum class Mode {
  /// Runs on the calling thread, and so in the order of the calls.
  Sync,
  /// Runs as a task and answers when it ends.
  Async,
};

struct Command {
  std::string name;
  Mode mode;
  /// Reads the arguments, runs the body, and gives the answer as JSON text.
  std::function<Result<std::string>(const Json& args, platform::Desktop& desktop)> run;
};

using Table = std::vector<Command>;

/// JSON text that a body has written already and keeps, such as rows of a list.
struct WrittenJson {
  std::shared_ptr<const std::string> text;
};

namespace detail {

Result<> decode(const Json& value, std::string& out);
Result<> decode(const Json& value, bool& out);
Result<> decode(const Json& value, std::uint32_t& out);
Result<> decode(const Json& value, std::uint64_t& out);
Result<> decode(const Json& value, std::vector<std::string>& out);
Result<> decode(const Json& value, Json& out);

/// Reads one call's arguments and keeps the first complaint.
class Arguments {
 public:
  Arguments(std::string_view command, const Json& args) : command_(command), args_(args) {}

  template <class T>
  void read(std::string_view key, T& out) {
    const Json* value = json::find(args_, key);
    note(key, value ? decode(*value, out) : missing(key));
  }

  template <class T>
  void read(std::string_view key, std::optional<T>& out) {
    if (json::is_set(args_, key)) read(key, out.emplace());
  }

  const Result<>& outcome() const { return outcome_; }

 private:
  Result<> missing(std::string_view key) const;
  void note(std::string_view key, const Result<>& decoded);

  std::string_view command_;
  const Json& args_;
  Result<> outcome_;
};

/// Writes a body's value as the answer.
struct Answer {
  static std::string of(const WrittenJson& written) { return *written.text; }
  static std::string of(const Json& value);
  static std::string of(const OrderedJson& value);
  static std::string of(const store::Record& record);
  static std::string of(const store::Records& records);
  static std::string of(const store::Snapshot& snapshot) { return of(snapshot.records()); }

  template <class T>
  static std::string of(const T& value) {
    return of(Json(value));
  }
  template <class T>
  static std::string of(const std::optional<T>& value) {
    return value ? of(*value) : "null";
  }
  template <class T>
  static Result<std::string> of(const Result<T>& result) {
    if (!result) return fail(result.error());
    if constexpr (std::is_void_v<T>) {
      return "null";
    } else {
      return of(*result);
    }
  }
};

template <class Returned, class... Params>
Command make_row(std::string name, Mode mode, std::array<std::string_view, sizeof...(Params)> keys,
                 std::function<Returned(platform::Desktop&, Params...)> body) {
  auto run = [name, keys, body = std::move(body)](const Json& args,
                                                  platform::Desktop& desktop) -> Result<std::string> {
    Arguments arguments(name, args);
    std::tuple<std::decay_t<Params>...> values;
    [[maybe_unused]] auto key = keys.begin();
    std::apply([&](auto&... value) { (arguments.read(*key++, value), ...); }, values);
    TRY(arguments.outcome());

    const auto call = [&](auto&... value) { return body(desktop, std::move(value)...); };
    if constexpr (std::is_void_v<Returned>) {
      std::apply(call, values);
      return "null";
    } else {
      return Answer::of(std::apply(call, values));
    }
  };
  return {std::move(name), mode, std::move(run)};
}

template <class Returned, class... Params>
auto with_desktop(std::function<Returned(platform::Desktop&, Params...)> body) {
  return body;
}

template <class Returned, class... Params>
  requires(!(std::is_same_v<Params, platform::Desktop&> || ...))
std::function<Returned(platform::Desktop&, Params...)> with_desktop(std::function<Returned(Params...)> body) {
  return [body = std::move(body)](platform::Desktop&, Params... values) {
    return body(std::forward<Params>(values)...);
  };
}

}  // namespace detail

/// A command with arguments. Compiles only when there is exactly one key for each parameter.
template <size_t COUNT, class Body>
Command row(std::string name, Mode mode, const std::string_view (&keys)[COUNT], Body body) {
  return detail::make_row(std::move(name), mode, std::to_array(keys),
                          detail::with_desktop(std::function(std::move(body))));
}

/// A command without arguments.
template <class Body>
Command row(std::string name, Mode mode, Body body) {
  return detail::make_row(std::move(name), mode, std::array<std::string_view, 0>(),
                          detail::with_desktop(std::function(std::move(body))));
}

}  // namespace commands
