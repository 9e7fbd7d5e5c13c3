// The developer's trace: one line per event on standard error. What users should see goes to lib::app_log.
#pragma once

#include <string_view>
#include <utility>

#include <fmt/core.h>

namespace trace {

enum class Level { Off, Error, Warn, Info, Debug, Trace };

/// Sets the filter from TALLYDESK_LOG: levels and `target=level` pairs separated by commas, of which the
/// longest matching target counts. Unset or invalid means "info,tallydesk_lib=debug". Call it before any
/// other thread runs; until then nothing is traced.
void init();

/// Where events come from: `constexpr trace::Target TRACE("tallydesk_lib::config");`
class Target {
 public:
  constexpr explicit Target(std::string_view name) : name_(name) {}

  bool enabled(Level level) const;

  template <class... Args>
  void info(fmt::format_string<Args...> format, Args&&... args) const {
    write(Level::Info, format, fmt::make_format_args(args...));
  }
  template <class... Args>
  void warn(fmt::format_string<Args...> format, Args&&... args) const {
    write(Level::Warn, format, fmt::make_format_args(args...));
  }
  template <class... Args>
  void error(fmt::format_string<Args...> format, Args&&... args) const {
    write(Level::Error, format, fmt::make_format_args(args...));
  }

 private:
  void write(Level level, fmt::string_view format, fmt::format_args args) const;

  std::string_view name_;
};

}  // namespace trace
