// Console output in both modes and keys from a pipe.
#include "platform/console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/support/capture.h"

using test_capture::captured_stdout;
namespace console = platform::console;

TEST(Console, StreamModeWritesTextAsItIsAndNoScreenControl) {
  std::string out = captured_stdout([] {
    console::force_mode(console::mode::stream, false);
    console::clear_screen();
    console::goto_xy(1, 3);
    console::put_text("unit\x85 \x8a\n");
    console::print("Soluzione N. %ld\n\n%d\t%s|%.3lf|%lg|%5.1f|%%|%c", 7L, -3, "arg\x85", 2.0 / 3,
                   1e-07, 2.25, 'z');
  });
  EXPECT_EQ(out, "unit\x85 \x8a\nSoluzione N. 7\n\n-3\targ\x85|0.667|1e-07|  2.2|%|z");
}

TEST(Console, TerminalModeUsesAnsiAndConvertsOnlyLiteralText) {
  std::string out = captured_stdout([] {
    console::force_mode(console::mode::terminal, true);
    console::clear_screen();
    console::goto_xy(1, 3);
    console::put_text("unit\x85\n");
    console::print("\x8a %s\n", "raw\x85");
    console::put_char('\x85');
    console::put_raw("\x85");
  });
  EXPECT_EQ(out, "\x1b[2J\x1b[H\x1b[3;1Hunit\xc3\xa0\n\xc3\xa8 raw\x85\n\xc3\xa0\x85");
  console::force_mode(console::mode::stream, false);

  out = captured_stdout([] {
    console::force_mode(console::mode::terminal, false);
    console::goto_xy(12, 25);
    console::put_text("unit\x85");
  });
  EXPECT_EQ(out, "\x1b[25;12Hunit\x85");
  console::force_mode(console::mode::stream, false);
}

TEST(Console, TerminalTabsWriteBlanksSoNarrowerValuesCoverWiderOnes) {
  std::string out = captured_stdout([] {
    console::force_mode(console::mode::terminal, true);
    console::goto_xy(1, 5);
    console::put_text("10\t");
    console::put_int(-5);
    console::put_char('\t');
    console::print("%d\t\n\t|", 123456789);
    // The direct buffer path is expanded too.
    console::goto_xy(3, 2);
    char* p = console::reserve(16);
    for (char ch : std::string("7\t8\t")) *p++ = ch;
    console::commit(p);
  });
  EXPECT_EQ(out,
            "\x1b[5;1H10      -5      123456789       \n        |"
            "\x1b[2;3H7     8       ");
  // A file or pipe gets the tabs as they are.
  out = captured_stdout([] {
    console::force_mode(console::mode::stream, false);
    console::put_text("10\t");
    char* p = console::reserve(4);
    *p++ = '\t';
    console::commit(p);
  });
  EXPECT_EQ(out, "10\t\t");
}

TEST(Console, NarrowTabStopsAndFlowingTextForLayoutsOfTheWindow) {
  std::string out = captured_stdout([] {
    console::force_mode(console::mode::terminal, true);
    console::set_tab_width(5);
    console::goto_xy(1, 5);
    console::put_text("10\t-5\t\n");
    char* p = console::reserve(16);
    for (char ch : std::string("12345\t7\t")) *p++ = ch;
    console::commit(p);
    // Flowing: no screen control, still UTF-8 and blanks.
    console::set_flowing(true);
    console::set_tab_width(8);
    console::clear_screen();
    console::goto_xy(1, 3);
    console::put_text("\n\x85\t|");
    console::set_flowing(false);
    console::goto_xy(1, 3);
  });
  EXPECT_EQ(out, "\x1b[5;1H10   -5   \n12345     7    \n\xc3\xa0       |\x1b[3;1H");
  // A file or pipe gets the tabs as they are, whatever the width.
  out = captured_stdout([] {
    console::force_mode(console::mode::stream, false);
    console::set_tab_width(5);
    console::put_text("10\t");
    console::set_tab_width(8);
  });
  EXPECT_EQ(out, "10\t");
}

TEST(Console, FormatEndingInsideAConversionIsWrittenAsItStands) {
  std::string out = captured_stdout([] {
    console::force_mode(console::mode::stream, false);
    const char* formats[] = {"abc%5", "abc%", "%-", "x%ly"};
    // Through a variable, as a format the compiler cannot check; the 0 is
    // never taken.
    for (const char* format : formats) {
      console::print(format, 0);
      console::put_char('|');
    }
  });
  EXPECT_EQ(out, "abc%5|abc%|%-|x%ly|");
}

TEST(ConsoleDeathTest, DirectRoomAboveItsLimitIsRefused) {
  console::force_mode(console::mode::stream, false);
  char* p = console::reserve(console::reserve_limit);
  console::commit(p);
  EXPECT_DEATH(console::reserve(console::reserve_limit + 1), "4096");
}

TEST(Console, IntegersAndLongOutput) {
  std::string out = captured_stdout([] {
    console::force_mode(console::mode::stream, false);
    for (long v : {0L, 7L, -7L, 32767L, -32768L, LONG_MAX, LONG_MIN}) {
      console::put_int(v);
      console::put_char(' ');
    }
  });
  EXPECT_EQ(out, "0 7 -7 32767 -32768 9223372036854775807 -9223372036854775808 ");

  // More than the buffer holds, in order.
  std::string big;
  for (int i = 0; i < 30000; ++i) big += std::to_string(i) + "\t";
  out = captured_stdout([&] {
    console::put_text(big.substr(0, 1000));
    console::put_raw(big.substr(1000));
  });
  EXPECT_EQ(out, big);
}

TEST(Console, KeysFromAPipeOneByteAtATimeThenNeverAgain) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "a\x1b", 2), 2);
  close(fds[1]);
  int saved = dup(STDIN_FILENO);
  dup2(fds[0], STDIN_FILENO);
  close(fds[0]);

  console::begin_keys();
  // A key already waiting is seen at the first test.
  EXPECT_TRUE(console::key_waiting());
  EXPECT_EQ(console::read_key(), 'a');
  EXPECT_TRUE(console::key_waiting());
  EXPECT_EQ(console::read_key(), console::key_esc);
  // The writer has gone: no key is ever waiting again, and a read gives -1.
  for (int i = 0; i < 1000; ++i) EXPECT_FALSE(console::key_waiting());
  usleep(30000);
  EXPECT_FALSE(console::key_waiting());
  EXPECT_EQ(console::read_key(), -1);

  dup2(saved, STDIN_FILENO);
  close(saved);
}

namespace {

// What a child process wrote to standard output when it ended of SIGTERM in
// the middle of its output: body runs after init, with standard output the
// file at path (or, with pipe, a pipe whose bytes go to that file).
void run_until_signal(const std::string& path, bool through_pipe, void (*body)()) {
  int fds[2] = {-1, -1};
  if (through_pipe) {
    ASSERT_EQ(pipe(fds), 0);
  }
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int out = through_pipe ? fds[1] : open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, STDOUT_FILENO);
    if (through_pipe) close(fds[0]);
    console::init();
    body();
    // Text that no whole block closes: it stays out.
    char* p = console::reserve(16);
    std::memcpy(p, "half a block", 12);
    raise(SIGTERM);
    _exit(0);
  }
  if (through_pipe) {
    close(fds[1]);
    int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    char block[65536];
    for (ssize_t n; (n = read(fds[0], block, sizeof block)) > 0;) {
      ASSERT_EQ(write(file, block, static_cast<std::size_t>(n)), n);
    }
    close(file);
    close(fds[0]);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

std::string file_text(const std::string& path) {
  std::string text;
  int file = open(path.c_str(), O_RDONLY);
  char block[65536];
  for (ssize_t n; (n = read(file, block, sizeof block)) > 0;) {
    text.append(block, static_cast<std::size_t>(n));
  }
  close(file);
  return text;
}

// Lines of a long listing, several buffers of them.
std::string long_text() {
  std::string text;
  for (int i = 0; text.size() < (std::size_t{7} << 19); ++i) {
    text += "Soluzione N. " + std::to_string(i) + "\n\n0\t1\t\n";
  }
  return text;
}

}  // namespace

// An ending signal writes out what the program printed, up to its last
// whole text, to a file and to a pipe, with and without the writer thread.
TEST(ConsoleSignal, EndingSignalWritesOutTheWholeTexts) {
  const std::string path = ::testing::TempDir() + "/console-signal.txt";
  console::flush();
  for (bool through_pipe : {false, true}) {
    SCOPED_TRACE(through_pipe ? "pipe" : "file");
    run_until_signal(path, through_pipe, [] {
      console::put_text("Inizio ricerca.\n");
      char* p = console::reserve(32);
      std::memcpy(p, "Spanning tree N. 1\n\n", 20);
      console::commit(p + 20);
    });
    EXPECT_EQ(file_text(path), "Inizio ricerca.\nSpanning tree N. 1\n\n");
    // Several buffers, most of them handed to the writer thread where the
    // machine gives two processors, the last one still filling.
    run_until_signal(path, through_pipe, [] {
      console::write_behind();
      console::put_raw(long_text());
      console::print("%s\n", "last line");
    });
    EXPECT_EQ(file_text(path), long_text() + "last line\n");
  }
  unlink(path.c_str());
}
