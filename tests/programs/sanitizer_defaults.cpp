// Linked into every test program; has no effect unless it is built with -fsanitize=thread.

/// GLib locks with bare futexes, which ThreadSanitizer cannot see, so it takes what GLib's own threads hand
/// each other for races.
extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:libglib-2.0.so.0\n"
         "called_from_lib:libgobject-2.0.so.0\n"
         "called_from_lib:libgio-2.0.so.0\n"
         "called_from_lib:libsecret-1.so.0\n";
}
