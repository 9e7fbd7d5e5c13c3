// Ownership of what the libraries built on GLib hand out. Only for folders that link one of them.
#pragma once

#include <memory>
#include <string>

#include <glib-object.h>

struct ObjectUnref {
  void operator()(void* object) const { g_object_unref(object); }
};

/// One reference to a GObject.
template <class Object>
using Owned = std::unique_ptr<Object, ObjectUnref>;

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
