// Rendering through dot: fork, exec with an argument vector, a pipe for the
// DOT text, a pipe for the picture, and a third pipe, closed on exec, through
// which a child that could not start dot hands back errno. The text is
// written and the picture read in one poll loop, so that neither side waits
// on a full pipe.
#include "flowdot/render.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "flowdot/exit_codes.h"

namespace flowdot {

namespace {

// Feeds text to the descriptor in and reads out to its end into picture;
// closes both. False when reading failed (writing may fail: dot may end
// before it has read everything, and its status then tells).
bool exchange(int in, int out, std::string_view text, std::string& picture) {
  fcntl(in, F_SETFL, fcntl(in, F_GETFL) | O_NONBLOCK);
  bool read_ok = true;
  while (out >= 0) {
    struct pollfd fds[2] = {{out, POLLIN, 0}, {in, POLLOUT, 0}};
    const nfds_t count = in >= 0 ? 2 : 1;
    if (poll(fds, count, -1) < 0) {
      if (errno == EINTR) continue;
      read_ok = false;
      break;
    }
    if (in >= 0 && fds[1].revents != 0) {
      const ssize_t n = write(in, text.data(), text.size());
      if (n > 0) text.remove_prefix(static_cast<std::size_t>(n));
      if ((n < 0 && errno != EINTR && errno != EAGAIN) || text.empty()) {
        close(in);
        in = -1;
      }
    }
    if (fds[0].revents != 0) {
      char chunk[65536];
      const ssize_t n = read(out, chunk, sizeof chunk);
      if (n > 0) {
        picture.append(chunk, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        read_ok = n == 0;
        close(out);
        out = -1;
      }
    }
  }
  if (in >= 0) close(in);
  return read_ok;
}

}  // namespace

render_result render(std::string_view dot_text, const std::string& format) {
  int text[2];
  int picture[2];
  int report[2];
  if (pipe2(text, O_CLOEXEC) != 0) return {exit_render_failed, "impossibile creare una pipe", {}};
  if (pipe2(picture, O_CLOEXEC) != 0) {
    close(text[0]);
    close(text[1]);
    return {exit_render_failed, "impossibile creare una pipe", {}};
  }
  if (pipe2(report, O_CLOEXEC) != 0) {
    for (int fd : {text[0], text[1], picture[0], picture[1]}) close(fd);
    return {exit_render_failed, "impossibile creare una pipe", {}};
  }
  const std::string option = "-T" + format;
  char program[] = "dot";
  char* argv[] = {program, const_cast<char*>(option.c_str()), nullptr};

  const pid_t child = fork();
  if (child < 0) {
    for (int fd : {text[0], text[1], picture[0], picture[1], report[0], report[1]}) close(fd);
    return {exit_render_failed, "impossibile avviare un processo", {}};
  }
  if (child == 0) {
    // Only calls that are safe after fork from here on. dot gets the default
    // action of the signals that flowdot ignores for its own writes.
    signal(SIGXFSZ, SIG_DFL);
    if (dup2(text[0], STDIN_FILENO) >= 0 && dup2(picture[1], STDOUT_FILENO) >= 0) {
      execvp(argv[0], argv);
    }
    const int err = errno;
    ssize_t ignored = write(report[1], &err, sizeof err);
    (void)ignored;
    _exit(127);
  }
  close(text[0]);
  close(picture[1]);
  close(report[1]);

  // dot may end before it has read everything (a bad format): the write then
  // fails with EPIPE instead of ending this process, and dot's status tells.
  struct sigaction ignore {};
  struct sigaction before {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &before);
  render_result result;
  const bool read_ok = exchange(text[1], picture[0], dot_text, result.picture);
  sigaction(SIGPIPE, &before, nullptr);

  int err = 0;
  ssize_t got;
  do {
    got = read(report[0], &err, sizeof err);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (got == static_cast<ssize_t>(sizeof err)) {
    if (err == ENOENT) {
      return {exit_no_graphviz,
              "il programma dot di Graphviz non si trova: installare Graphviz (pacchetto "
              "graphviz) per -T",
              {}};
    }
    return {exit_no_graphviz, "impossibile avviare dot (errore " + std::to_string(err) + ")", {}};
  }
  if (WIFSIGNALED(status)) {
    return {exit_render_failed,
            "dot \x8a terminato dal segnale " + std::to_string(WTERMSIG(status)),
            {}};
  }
  if (WEXITSTATUS(status) != 0) {
    return {exit_render_failed,
            "dot \x8a terminato con lo stato " + std::to_string(WEXITSTATUS(status)),
            {}};
  }
  if (!read_ok) return {exit_render_failed, "errore di lettura del disegno di dot", {}};
  return result;
}

}  // namespace flowdot
