// Ownership of what the libraries built on GLib hand out.
#pragma once

#include <memory>
#include <string>

#include <glib-object.h>

namespace office {

struct Unref {
  void operator()(void* object) const { g_object_unref(object); }
};

template <class Object>
using ObjectPtr = std::unique_ptr<Object, Unref>;

/// Receives the error of one call.
class ErrorSlot {
 public:
  ErrorSlot() = default;
  ErrorSlot(const ErrorSlot&) = delete;
  ~ErrorSlot() { g_clear_error(&error_); }

  GError** out() { return &error_; }
  std::string message() const { return error_ ? error_->message : "unknown error"; }

 private:
  GError* error_ = nullptr;
};

}  // namespace office
