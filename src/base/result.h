// Errors are values: whatever can fail returns a Result, and its text is what the user will read.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/core.h>

template <class T = void>
using Result = std::expected<T, std::string>;

/// `return fail(text);` fails with the text as it is.
inline std::unexpected<std::string> fail(std::string text) {
  return std::unexpected(std::move(text));
}

/// `return fail("견적 없음: {}", id);`
template <class... Args>
  requires(sizeof...(Args) > 0)
std::unexpected<std::string> fail(fmt::format_string<Args...> format, Args&&... args) {
  return std::unexpected(fmt::format(format, std::forward<Args>(args)...));
}

/// What a command answers when the system had no more memory to give it: whatever it was doing is left
/// undone, and the program goes on.
inline constexpr std::string_view OUT_OF_MEMORY =
    "메모리가 부족해 작업을 마치지 못했습니다. 다른 프로그램을 닫거나 다루는 자료를 줄인 뒤 다시 시도하세요.";

/// The value of a Result; on failure the enclosing function returns the error instead.
///
///     const std::string content = TRY(files::read(path));
///
/// Not inside a braced list or a call beside values that own memory: when it returns from among them, g++ 12
/// destroys none of those made before it, and they leak. Take the value into a local first.
#define TRY(...)                                                                \
  ({                                                                            \
    auto tried_result = (__VA_ARGS__);                                          \
    if (!tried_result) return std::unexpected(std::move(tried_result).error()); \
    *std::move(tried_result);                                                   \
  })
