/*
 * Runs the tallydesk-drive program as a child process and talks to it in lines of JSON over one
 * socket pair, which is both its input and its output; its error stream goes to a trace file that
 * failures quote. send() numbers a command, and await() reads until the answer with that number is
 * there. What arrives goes through read_line() to take(), which sorts it into answers, opened
 * targets, revealed paths and log events, so answers may come in any order. The destructor ends
 * the process.
 */
#include "support/driver.h"

#include <csignal>
#include <stdexcept>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/crypto.h"
#include "support/paths.h"
#include "support/sandbox.h"

namespace test {
namespace {

/// Only a hang takes this long.
constexpr int PATIENCE_MS = 150'000;

// The added entries win: an inherited "NAME=x" is dropped when NAME is among them. The driver's
// settings are put in last and so replace a variable of that name in the options too.
std::vector<std::string> environment_for(const Driver::Options& options) {
  auto added = options.environment;
  added["TALLYDESK_DRIVE_SETTINGS"] = json::compact(options.settings);
  std::vector<std::string> entries;
  for (const auto& [name, value] : added) entries.push_back(fmt::format("{}={}", name, value));
  for (char** inherited = environ; *inherited; ++inherited) {
    const std::string entry = *inherited;
    if (!added.contains(entry.substr(0, entry.find('=')))) entries.push_back(entry);
  }
  return entries;
}

}  // namespace

Driver::Driver(const Options& options) : trace_path_(home().parent_path() / (crypto::new_uuid() + ".trace")) {
  int ends[2];
  // With SOCK_CLOEXEC the child keeps only the copies made for its input and output. If it
  // inherited this process's end as well, it would never see the end of its input.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    throw std::runtime_error(files::os_error());
  channel_ = Descriptor(ends[0]);
  // Local on purpose: once this process has let go of the far end, the child's exit shows as the
  // end of the stream in read_line().
  const Descriptor far_end(ends[1]);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, far_end.get(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, far_end.get(), STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, trace_path_.c_str(), O_WRONLY | O_CREAT, 0600);

  std::string program = build_path("tallydesk-drive");
  std::vector<std::string> words{program};
  if (options.user) {
    const std::string id = std::to_string(*options.user);
    words = {"/usr/bin/setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups", "--", program};
  }
  // The wrapper goes in front of everything, setpriv included.
  words.insert(words.begin(), options.run_under.begin(), options.run_under.end());
  std::vector<char*> arguments;
  // These pointers, like those into the entries below, point into the strings, so neither vector
  // may change before the spawn.
  for (std::string& word : words) arguments.push_back(word.data());
  arguments.push_back(nullptr);
  std::vector<std::string> entries = environment_for(options);
  // The extra element stays null and ends the list.
  std::vector<char*> environment(entries.size() + 1);
  std::ranges::transform(entries, environment.begin(), [](std::string& entry) { return entry.data(); });

  // The error comes back as the return value, not in errno.
  const int error =
      posix_spawnp(&pid_, arguments[0], &actions, nullptr, arguments.data(), environment.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error(files::os_error(error));
}

Driver::~Driver() {
  try {
    // While an exception unwinds the test, the driver is only killed, so that its exit status adds
    // no second failure. Otherwise a bad ending is reported as a test failure, since a destructor
    // must not throw.
    if (std::uncaught_exceptions() == 0) finish();
  } catch (const std::exception& error) {
    ADD_FAILURE() << error.what();
  }
  kill();
}

Json Driver::ok(const std::string& command, const Json& args) {
  Result<Json> answer = await(send(command, args));
  if (!answer) throw std::runtime_error(fmt::format("{} failed: {}", command, answer.error()));
  return std::move(*answer);
}

std::string Driver::error(const std::string& command, const Json& args) {
  const Result<Json> answer = await(send(command, args));
  if (answer) throw std::runtime_error(fmt::format("{} succeeded: {}", command, json::compact(*answer)));
  return answer.error();
}

std::int64_t Driver::send(const std::string& command, const Json& args) {
  send_line(json::compact(Json{{"id", ++last_id_}, {"cmd", command}, {"args", args}}));
  return last_id_;
}

void Driver::send_line(const std::string& line) {
  const std::string whole = line + '\n';
  for (std::string_view rest = whole; !rest.empty();) {
    // The process stops reading while nobody takes its answers.
    pollfd channel{.fd = channel_.get(), .events = POLLIN | POLLOUT};
    ::poll(&channel, 1, PATIENCE_MS);
    // If both sides only wrote, both buffers would fill and neither would move on. So when there
    // is no room, a line is taken in first. If the stream has ended, the send below reports it.
    if (!(channel.revents & POLLOUT) && read_line()) continue;
    // MSG_DONTWAIT sends what fits and leaves the rest to the next round; MSG_NOSIGNAL turns a
    // vanished reader into an error instead of a signal that would end the tests.
    const ssize_t sent = ::send(channel_.get(), rest.data(), rest.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent < 0 && errno != EAGAIN) throw std::runtime_error("the driver takes no input:\n" + trace());
    if (sent > 0) rest.remove_prefix(sent);
  }
}

// The answer is removed when it is handed out, so each id can be awaited only once.
Result<Json> Driver::await(std::int64_t id) {
  while (!answers_.contains(id)) {
    if (!read_line()) throw std::runtime_error("the driver ended without answering:\n" + trace());
  }
  Json answer = std::move(answers_.extract(id).mapped());
  if (const auto error = json::text(answer, "error")) return fail(std::string(*error));
  return std::move(answer.at("ok"));
}

// Hands out the targets in order of arrival, one per call, and reads from the driver only when all
// known ones have been given.
std::string Driver::await_opened() {
  while (awaited_opens_ == opened_.size()) {
    if (!read_line()) throw std::runtime_error("the driver ended without opening anything:\n" + trace());
  }
  return opened_[awaited_opens_++];
}

// Covers only the events read so far; it does not read from the driver itself.
std::vector<std::string> Driver::audit() const {
  std::vector<std::string> entries;
  for (const Json& event : log_events_) {
    if (json::text(event, "level") != "audit") continue;
    entries.push_back(fmt::format("{} {}", json::text_or(event, "source"), json::text_or(event, "message")));
  }
  return entries;
}

std::string Driver::trace() const {
  return files::read(trace_path_).value_or("");
}

void Driver::finish() {
  if (const int status = exit_code(); status != 0)
    throw std::runtime_error(fmt::format("the driver ended with status {}:\n{}", status, trace()));
}

int Driver::exit_code() {
  // Closing the sending side tells the driver that its input has ended. Its output is then
  // drained, since a driver blocked on a full channel would never exit. A signal counts as 128
  // plus its number, so SIGKILL gives 137. Once the process has been reaped, further calls return
  // 0.
  if (pid_ == 0) return 0;
  ::shutdown(channel_.get(), SHUT_WR);
  while (read_line()) continue;
  int status = 0;
  ::waitpid(std::exchange(pid_, 0), &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The wait leaves no zombie, and clearing the pid keeps a second call from signalling a process
// that has since got the same number.
void Driver::kill() {
  if (pid_ == 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(std::exchange(pid_, 0), nullptr, 0);
}

// Takes in one whole line, or returns false when the stream ends before a newline. Text after the
// newline stays in unread_ for the next call, and bytes already searched are not searched again.
bool Driver::read_line() {
  size_t end = 0;
  for (size_t searched = 0; (end = unread_.find('\n', searched)) == std::string::npos;) {
    pollfd channel{.fd = channel_.get(), .events = POLLIN};
    if (::poll(&channel, 1, PATIENCE_MS) == 0) throw std::runtime_error("the driver hangs:\n" + trace());
    char piece[65536];
    const ssize_t count = ::read(channel_.get(), piece, sizeof piece);
    if (count <= 0) return false;
    searched = unread_.size();
    unread_.append(piece, count);
  }
  take(Json::parse(std::string_view(unread_).substr(0, end)));
  unread_.erase(0, end + 1);
  return true;
}

void Driver::take(Json message) {
  if (const auto target = json::text(message, "opened")) {
    opened_.emplace_back(*target);
  } else if (const auto path = json::text(message, "revealed")) {
    revealed_.emplace_back(*path);
  } else if (json::text(message, "event") == "app-log") {
    log_events_.push_back(std::move(message["payload"]));
  } else {
    // The id must be read before the message is moved away.
    const std::int64_t id = json::integer_or(message, "id");
    answers_[id] = std::move(message);
  }
}

// Root reads a file whatever its mode, so under root the driver runs as another user, and the file
// is given to root so that this user cannot change the mode back. For an ordinary user removing
// the permissions is enough. The options must go to the driver that is to be kept out.
Driver::Options forbidding(const fs::path& file) {
  Driver::Options options;
  if (::geteuid() == 0) {
    share_sandbox();
    options.user = OTHER_USER;
    if (::lchown(file.c_str(), 0, 0) != 0) throw std::runtime_error(files::os_error());
  }
  fs::permissions(file, fs::perms::none);
  return options;
}

}  // namespace test
