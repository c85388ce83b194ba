// Test helper: one program run as a real process.
#include "process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

namespace test_process {

namespace {

// The bytes of a run's input written before it starts: at most a pipe's
// atomic write, which an empty pipe always takes.
std::size_t prefilled(const run_options& options) {
  return std::min<std::size_t>(options.stdin_bytes.size(), PIPE_BUF);
}

// The caller's environment with the run's locale: LC_ALL set to the
// options' locale, which overrides the other locale variables, or, with
// locale words or no locale, the caller's LANG and LC_* all replaced by the
// words. The words of "NAME=value" live in the strings.
std::vector<std::string> environment_with(const run_options& options) {
  const bool replace_all = options.locale.empty() || !options.locale_words.empty();
  std::vector<std::string> words;
  for (char** p = environ; *p != nullptr; ++p) {
    const std::string_view word = *p;
    if (word.starts_with("LC_ALL=")) continue;
    if (replace_all && (word.starts_with("LC_") || word.starts_with("LANG="))) continue;
    words.emplace_back(word);
  }
  if (replace_all)
    words.insert(words.end(), options.locale_words.begin(), options.locale_words.end());
  if (!options.locale.empty()) words.push_back("LC_ALL=" + options.locale);
  return words;
}

std::string make_scratch() {
  // mkdtemp writes the folder's real name over the six X's, so it needs the string's own writable
  // buffer.
  std::string base = std::filesystem::temp_directory_path() / "minflow-run-XXXXXX";
  if (mkdtemp(base.data()) == nullptr) std::abort();
  return base;
}

// A started program: its scratch folder, its process (the leader of a group
// of its own) and the test's ends of its pipes.
struct launched {
  // Whoever receives this closes the descriptors that are not -1, waits for the child and removes
  // the folder.
  std::string scratch;
  pid_t child = -1;
  int out = -1;  // its standard output, when that is a pipe
  int err = -1;  // its standard error
  int in = -1;   // the writer of its standard input, when that is a pipe
};

// Prepares the scratch folder and starts program in it.
launched launch(const std::string& program, const run_options& options) {
  std::string scratch = make_scratch();
  if (options.as_nobody) {
    std::filesystem::permissions(scratch, std::filesystem::perms::all);
  }
  for (const auto& [name, content] : options.files) {
    std::ofstream(scratch + "/" + name, std::ios::binary) << content;
  }
  for (const std::string& name : options.directories) {
    std::filesystem::create_directory(scratch + "/" + name);
  }
  for (const std::string& name : options.unreadable) {
    std::filesystem::permissions(scratch + "/" + name, std::filesystem::perms::none);
  }
  int out_pipe[2], err_pipe[2], in_pipe[2] = {-1, -1};
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) std::abort();
  if ((options.in == input::bytes || options.in == input::open_pipe) && pipe(in_pipe) != 0) {
    std::abort();
  }
  // The first bytes of the input are in the pipe before the program starts,
  // so that a key it must find at its first look is there however late this
  // process is scheduled (an empty pipe takes them at once).
  if (options.in == input::bytes) {
    const std::size_t first = prefilled(options);
    if (first > 0 &&
        write(in_pipe[1], options.stdin_bytes.data(), first) != static_cast<ssize_t>(first)) {
      std::abort();
    }
  }

  // Made before the fork: the child only calls what is safe there.
  std::vector<std::string> environment = environment_with(options);
  std::vector<char*> envp;
  for (std::string& word : environment) envp.push_back(word.data());
  envp.push_back(nullptr);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : options.args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);
    if (options.as_nobody && geteuid() == 0) {
      const gid_t nobody_group = 65534;
      const uid_t nobody = 65534;
      if (setgroups(0, nullptr) != 0 || setgid(nobody_group) != 0 || setuid(nobody) != 0)
        _exit(126);
    }
    if (chdir(scratch.c_str()) != 0) _exit(126);
    switch (options.in) {
      case input::empty_file: {
        int null_fd = open("/dev/null", O_RDONLY);
        dup2(null_fd, STDIN_FILENO);
        close(null_fd);
        break;
      }
      case input::closed:
        close(STDIN_FILENO);
        break;
      default:
        dup2(in_pipe[0], STDIN_FILENO);
        close(in_pipe[0]);
        close(in_pipe[1]);
        break;
    }
    if (options.stdout_file.empty()) {
      dup2(out_pipe[1], STDOUT_FILENO);
    } else {
      int out_fd = options.stdout_file_read_only
                       ? open(options.stdout_file.c_str(), O_RDONLY | O_CREAT, 0644)
                       : open(options.stdout_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out_fd < 0) _exit(126);
      dup2(out_fd, STDOUT_FILENO);
      close(out_fd);
    }
    dup2(err_pipe[1], STDERR_FILENO);
    close(out_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[0]);
    close(err_pipe[1]);
    signal(SIGPIPE, SIG_DFL);
    auto set_limit = [](int resource, long mb) {
      if (mb <= 0) return;
      rlimit limit;
      limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(mb) << 20;
      setrlimit(resource, &limit);
    };
    set_limit(RLIMIT_AS, options.address_space_mb);
    set_limit(RLIMIT_STACK, options.stack_mb);
    set_limit(RLIMIT_FSIZE, options.file_size_mb);
    if (options.cpu_seconds > 0) {
      rlimit limit;
      limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(options.cpu_seconds);
      setrlimit(RLIMIT_CPU, &limit);
    }
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (in_pipe[0] >= 0) close(in_pipe[0]);
  return {scratch, child, out_pipe[0], err_pipe[0], in_pipe[1]};
}

// The exit status or signal of a wait status.
void take_status(int wait_status, result& r) {
  if (WIFEXITED(wait_status)) {
    r.status = WEXITSTATUS(wait_status);
  } else if (WIFSIGNALED(wait_status)) {
    r.signal = WTERMSIG(wait_status);
  }
}

}  // namespace

result run(const std::string& program, const run_options& options) {
  launched started = launch(program, options);
  const std::string& scratch = started.scratch;
  pid_t child = started.child;
  int out_pipe[2] = {started.out, -1};
  int err_pipe[2] = {started.err, -1};
  int in_pipe[2] = {-1, started.in};

  // The input is fed as the program takes it, beside the reading of its
  // output, so that neither side waits on a full pipe; a program that ends
  // without reading it all leaves the rest unwritten (EPIPE, not SIGPIPE).
  std::size_t fed = options.in == input::bytes ? prefilled(options) : 0;
  int feed = -1;
  if (in_pipe[1] >= 0) {
    if (options.in == input::bytes) {
      signal(SIGPIPE, SIG_IGN);
      feed = in_pipe[1];
      in_pipe[1] = -1;
      fcntl(feed, F_SETFL, fcntl(feed, F_GETFL) | O_NONBLOCK);
    }
  }
  auto stop_feeding = [&] {
    if (feed >= 0) close(feed);
    feed = -1;
  };
  if (feed >= 0 && fed == options.stdin_bytes.size()) stop_feeding();

  result r;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.seconds);
  bool out_open = true, err_open = true;
  while (out_open || err_open) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now())
                    .count();
    if (left <= 0) {
      r.timed_out = true;
      kill(-child, SIGKILL);
      break;
    }
    pollfd fds[3] = {{out_open ? out_pipe[0] : -1, POLLIN, 0},
                     {err_open ? err_pipe[0] : -1, POLLIN, 0},
                     {feed, POLLOUT, 0}};
    if (poll(fds, 3, static_cast<int>(left)) < 0) continue;
    if (fds[2].revents != 0) {
      ssize_t n = write(feed, options.stdin_bytes.data() + fed, options.stdin_bytes.size() - fed);
      if (n > 0) fed += static_cast<std::size_t>(n);
      if ((n < 0 && errno != EAGAIN && errno != EINTR) || fed == options.stdin_bytes.size()) {
        stop_feeding();
      }
    }
    char block[65536];
    for (int i = 0; i < 2; ++i) {
      if (fds[i].revents == 0) continue;
      int fd = i == 0 ? out_pipe[0] : err_pipe[0];
      ssize_t n = read(fd, block, sizeof block);
      if (n > 0) {
        (i == 0 ? r.out : r.err).append(block, static_cast<std::size_t>(n));
        if (i == 0 && options.stdout_reader_quits && r.out.size() >= 10) {
          r.out.resize(10);
          close(out_pipe[0]);
          out_open = false;
        }
      } else {
        (i == 0 ? out_open : err_open) = false;
      }
    }
  }
  // The writer of an open pipe stays until the program has ended.
  int wait_status = 0;
  while (!r.timed_out) {
    pid_t done = waitpid(child, &wait_status, WNOHANG);
    if (done == child) break;
    if (std::chrono::steady_clock::now() > deadline) {
      r.timed_out = true;
      kill(-child, SIGKILL);
    }
    usleep(1000);
  }
  if (r.timed_out) waitpid(child, &wait_status, 0);
  if (out_open) close(out_pipe[0]);
  if (err_open) close(err_pipe[0]);
  if (in_pipe[1] >= 0) close(in_pipe[1]);
  stop_feeding();
  take_status(wait_status, r);
  if (!options.stdout_file.empty() && options.stdout_file[0] != '/') {
    std::ifstream written(scratch + "/" + options.stdout_file, std::ios::binary);
    r.out.assign(std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>());
  }
  std::error_code ignored;
  std::filesystem::remove_all(scratch, ignored);
  return r;
}

}  // namespace test_process

namespace test_process {

running::running(const std::string& program, const run_options& options) : options_(options) {
  launched started = launch(program, options);
  scratch_ = started.scratch;
  child_ = started.child;
  out_ = started.out;
  err_ = started.err;
  if (started.in >= 0) close(started.in);
  if (!options.stdout_file.empty()) {
    close(out_);
    out_ = -1;
  }
}

running::~running() {
  // finish() sets child_ to -1 once the process is collected, so a process number that is no
  // longer ours is never signalled.
  if (child_ > 0) {
    kill(-child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  if (out_ >= 0) close(out_);
  if (err_ >= 0) close(err_);
  std::error_code ignored;
  std::filesystem::remove_all(scratch_, ignored);
}

// Reads what the pipes hold, waiting at most ms for something; false when
// neither is open any more.
bool running::read_pipes(int ms) {
  if (out_ < 0 && err_ < 0) return false;
  pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
  // A timeout or an interrupted poll also gives true: it means that a pipe is still open, not that
  // something was read.
  if (poll(fds, 2, ms) <= 0) return true;
  char block[65536];
  for (int i = 0; i < 2; ++i) {
    if (fds[i].revents == 0) continue;
    // A reference, so that the -1 below lands in out_ or err_ itself and later polls skip it.
    int& fd = i == 0 ? out_ : err_;
    ssize_t n = read(fd, block, sizeof block);
    if (n > 0) {
      (i == 0 ? r_.out : r_.err).append(block, static_cast<std::size_t>(n));
    } else {
      close(fd);
      fd = -1;
    }
  }
  return true;
}

// Takes what the program has written so far, waiting at most ms for more.
void running::take(int ms) {
  if (!options_.stdout_file.empty()) {
    std::ifstream written(scratch_ + "/" + options_.stdout_file, std::ios::binary);
    // The whole file is read afresh each time and replaces the text, where the pipes append to it.
    r_.out.assign(std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>());
    // Standard error only, briefly: the file is looked at again after.
    read_pipes(ms < 10 ? ms : 10);
    // With standard error closed read_pipes may return at once, and the sleep keeps wait_for from
    // spinning on the file.
    if (err_ < 0 && ms > 0) usleep(10000);
    return;
  }
  read_pipes(ms);
}

bool running::wait_for(const std::string& text, int ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  // The search covers all output so far, so text that came before the call counts. Once the output
  // pipe has closed the text can no longer come, and the wait ends early.
  while (r_.out.find(text) == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now())
                    .count();
    if (left <= 0 || (options_.stdout_file.empty() && out_ < 0)) return false;
    take(static_cast<int>(left));
  }
  return true;
}

// Signals the program alone, not its group.
void running::send(int sig) { kill(child_, sig); }

result running::finish(int seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int wait_status = 0;
  while (true) {
    pid_t done = waitpid(child_, &wait_status, WNOHANG);
    if (done == child_) break;
    if (std::chrono::steady_clock::now() > deadline) {
      r_.timed_out = true;
      kill(-child_, SIGKILL);
      waitpid(child_, &wait_status, 0);
      break;
    }
    // Reading goes on during the wait, since a program stopped on a full pipe could never reach
    // its end.
    take(10);
  }
  child_ = -1;
  // What was left in the pipes, the program gone.
  while (read_pipes(1000)) {
  }
  // A last look at the file picks up what was written between the previous look and the program's
  // end.
  if (!options_.stdout_file.empty()) take(0);
  take_status(wait_status, r_);
  return r_;
}

}  // namespace test_process
