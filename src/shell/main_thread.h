// GTK and WebKit may be touched only by the thread that runs the event loop.
#pragma once

#include <functional>
#include <future>
#include <memory>

namespace shell::main_thread {

/// Runs the work at once when called on that thread, else as soon as the loop is free.
void run(std::function<void()> work);

/// Has the main thread `start` something that ends by calling the function it is given, and waits for that
/// value. On the main thread itself, `start` must deliver before it returns.
template <class T>
T await(std::function<void(std::function<void(T)> deliver)> start) {
  const auto promise = std::make_shared<std::promise<T>>();
  std::future<T> future = promise->get_future();
  run([start = std::move(start), promise] {
    start([promise](T value) { promise->set_value(std::move(value)); });
  });
  return future.get();
}

/// The value of `work` as run on the main thread.
template <class Work>
auto call(Work work) {
  return await<decltype(work())>([&work](const auto& deliver) { deliver(work()); });
}

}  // namespace shell::main_thread
