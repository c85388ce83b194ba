// flow::run called in the tests' own process: the status it returns, and the
// output the program gives as a process of its own, run after run.
#include "flow/run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "process.h"

namespace flow {

namespace {

struct outcome {
  int status = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

// The bytes of the open file fd from its start.
std::string contents(int fd) {
  std::string text;
  lseek(fd, 0, SEEK_SET);
  char block[4096];
  for (ssize_t n; (n = read(fd, block, sizeof block)) > 0;) {
    text.append(block, static_cast<std::size_t>(n));
  }
  return text;
}

// A scratch file that takes the place of a standard descriptor while it lives.
class redirected {
 public:
  explicit redirected(int fd) : fd_(fd) {
    std::string path = ::testing::TempDir() + "/flow-run-XXXXXX";
    file_ = mkstemp(path.data());
    unlink(path.c_str());
    saved_ = dup(fd);
    dup2(file_, fd);
  }
  ~redirected() {
    dup2(saved_, fd_);
    close(saved_);
    close(file_);
  }
  redirected(const redirected&) = delete;
  redirected& operator=(const redirected&) = delete;

  std::string text() const { return contents(file_); }

 private:
  int fd_, file_ = -1, saved_ = -1;
};

// flow::run on the words after the program's name, in this process.
outcome run_here(const std::vector<std::string>& words) {
  std::vector<std::string> args = {"flow"};
  args.insert(args.end(), words.begin(), words.end());
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  platform::console::flush();
  std::fflush(stderr);
  outcome got;
  {
    redirected out(STDOUT_FILENO), err(STDERR_FILENO);
    got.status = run(static_cast<int>(args.size()), argv.data());
    std::fflush(stderr);
    got.out = out.text();
    got.err = err.text();
  }
  return got;
}

// The program as a process on the same words.
outcome run_apart(const std::vector<std::string>& words) {
  test_process::run_options options;
  options.args = words;
  options.seconds = 60;
  const test_process::result r = test_process::run(FLOW_PROGRAM, options);
  return {r.status, r.out, r.err};
}

std::string write_file(const std::string& name, const std::string& text) {
  const std::string path = ::testing::TempDir() + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

}  // namespace

TEST(FlowRun, GivesTheStatusAndTheOutputOfTheProgramRunAfterRun) {
  const std::string example = "3\n4\n0\n-4\n1 2 1 3\n2 3 1 10\n1 3 3 10\n";
  const std::string solved = write_file("run-solved.grf", example);
  const std::string supplies = write_file("run-supplies.grf", "3\n4\n0\n-3\n1 2 1 3\n2 3 1 10\n");
  const std::string infeasible = write_file("run-infeasible.grf", "2\n5\n-5\n1 2 1 3\n");
  const std::string bad = write_file("run-bad.grf", "2\n5\n-5\n1 x 1 3\n");
  const std::string tolerance = FLOW_TEST_DATA "/cases/large-tolerance-not-optimal.grf";
  // Under -e1 the first rounds after phase II end with an artificial
  // variable in the basis, which the second look starts from.
  const std::string artificial = FLOW_TEST_DATA "/cases/no-basis-phase1.grf";
  struct run_case {
    std::vector<std::string> words;
    int status;
  };
  // A large tolerance, the dumps and -r come before runs without them, which
  // must not inherit them.
  const run_case cases[] = {
      {{tolerance, "-e1", "-t1"}, 0},
      {{tolerance}, 0},
      {{artificial, "-e1"}, 0},
      {{solved, "-d", "-p", "-e0.5"}, 0},
      {{solved}, 0},
      {{solved, "-r", "-p"}, 0},
      {{}, 1},
      {{::testing::TempDir() + "/run-missing.grf"}, 2},
      {{supplies, "-e1e-9"}, 4},
      {{supplies, "-r"}, 4},
      {{infeasible}, 7},
      {{infeasible, "-r"}, 7},
      {{bad}, 8},
      {{bad, "-r"}, 8},
      {{solved, "-e"}, 0},
  };
  for (const run_case& c : cases) {
    std::string where;
    for (const std::string& word : c.words) where += " " + word;
    const outcome apart = run_apart(c.words);
    ASSERT_EQ(apart.status, c.status) << where << "\n" << apart.out;
    for (int time = 1; time <= 2; ++time) {
      const outcome here = run_here(c.words);
      EXPECT_EQ(here.status, c.status) << where << " run " << time;
      EXPECT_EQ(here.out, apart.out) << where << " run " << time;
      EXPECT_EQ(here.err, apart.err) << where << " run " << time;
    }
  }
}

}  // namespace flow
