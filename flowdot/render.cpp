// Rendering through dot: fork, exec with an argument vector, a pipe for the
// DOT text, and a second pipe, closed on exec, through which a child that
// could not start dot hands back errno.
#include "flowdot/render.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "flowdot/exit_codes.h"

namespace flowdot {

namespace {

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

render_result render(std::string_view dot_text, const std::string& format) {
  int text[2];
  int report[2];
  if (pipe2(text, O_CLOEXEC) != 0) return {exit_render_failed, "impossibile creare una pipe"};
  if (pipe2(report, O_CLOEXEC) != 0) {
    close(text[0]);
    close(text[1]);
    return {exit_render_failed, "impossibile creare una pipe"};
  }
  const std::string option = "-T" + format;
  char program[] = "dot";
  char* argv[] = {program, const_cast<char*>(option.c_str()), nullptr};

  const pid_t child = fork();
  if (child < 0) {
    for (int fd : {text[0], text[1], report[0], report[1]}) close(fd);
    return {exit_render_failed, "impossibile avviare un processo"};
  }
  if (child == 0) {
    // Only calls that are safe after fork from here on.
    if (dup2(text[0], STDIN_FILENO) >= 0) execvp(argv[0], argv);
    const int err = errno;
    ssize_t ignored = write(report[1], &err, sizeof err);
    (void)ignored;
    _exit(127);
  }
  close(text[0]);
  close(report[1]);

  // dot may end before it has read everything (a bad format): the write then
  // fails with EPIPE instead of ending this process, and dot's status tells.
  struct sigaction ignore {};
  struct sigaction before {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &before);
  write_all(text[1], dot_text);
  close(text[1]);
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
              "graphviz) per -T"};
    }
    return {exit_no_graphviz, "impossibile avviare dot (errore " + std::to_string(err) + ")"};
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  // A reader of the picture that went away: as quiet as the console layer.
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) return {128 + SIGPIPE, ""};
  if (WIFSIGNALED(status)) {
    return {exit_render_failed,
            "dot \x8a terminato dal segnale " + std::to_string(WTERMSIG(status))};
  }
  return {exit_render_failed,
          "dot \x8a terminato con lo stato " + std::to_string(WEXITSTATUS(status))};
}

}  // namespace flowdot
