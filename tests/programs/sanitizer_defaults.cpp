// Linked into every test program; has no effect unless it is built with -fsanitize=thread.

/// The libraries named here are Debian's, built without the sanitizer, so it sees only part of what they do
/// and takes the rest for races:
/// - GLib locks with bare futexes, so what GLib's own threads, and gdk-pixbuf's loaders, hand each other
///   looks unguarded;
/// - cpp-httplib, which serves the tests' loopback peers, hands a connection from its listener to a worker
///   through state that it guards itself;
/// - libzip converts the times in an archive with mktime, which guards the time zone with glibc's own lock.
extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:libglib-2.0.so.0\n"
         "called_from_lib:libgobject-2.0.so.0\n"
         "called_from_lib:libgio-2.0.so.0\n"
         "called_from_lib:libsecret-1.so.0\n"
         "called_from_lib:libgdk_pixbuf-2.0.so.0\n"
         "called_from_lib:libcpp-httplib.so.0.11\n"
         "called_from_lib:libzip.so.4\n";
}
