// GLib's strings and signals in C++ terms.
#pragma once

#include <functional>
#include <string>
#include <type_traits>

#include <glib-object.h>

#include "base/glib_ownership.h"

namespace shell {

/// Copies and frees a string that GLib handed over; null gives the empty text.
inline std::string take_string(char* owned) {
  std::string copy = owned ? owned : "";
  g_free(owned);
  return copy;
}

namespace detail {

template <class Returned, class... Params>
void connect(gpointer instance, const char* signal, std::function<Returned(Params...)> handler) {
  using Handler = decltype(handler);
  // GLib reads a signal's "handled" as a whole int.
  using Raw = std::conditional_t<std::is_same_v<Returned, bool>, gboolean, Returned>;
  const auto call = +[](gpointer, Params... params, gpointer data) -> Raw {
    return (*static_cast<Handler*>(data))(params...);
  };
  const auto release = +[](gpointer data, GClosure*) { delete static_cast<Handler*>(data); };
  g_signal_connect_data(instance, signal, G_CALLBACK(call), new Handler(std::move(handler)), release,
                        G_CONNECT_DEFAULT);
}

}  // namespace detail

/// Connects a handler that takes all of the signal's parameters but the instance and the user data.
template <class Handler>
void on_signal(gpointer instance, const char* signal, Handler handler) {
  detail::connect(instance, signal, std::function(std::move(handler)));
}

}  // namespace shell
