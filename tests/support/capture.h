// What a piece of test code writes to standard output through the console.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/console.h"

namespace test_capture {

namespace console = platform::console;

// Runs body with standard output sent to a scratch file and gives the bytes
// that it wrote, the console's buffer flushed before and after.
template <typename Body>
std::string captured_stdout(Body body) {
  std::string path = ::testing::TempDir() + "/captured-XXXXXX";
  int file = mkstemp(path.data());
  EXPECT_GE(file, 0) << path;
  unlink(path.c_str());
  console::flush();
  int saved = dup(STDOUT_FILENO);
  dup2(file, STDOUT_FILENO);
  body();
  console::flush();
  dup2(saved, STDOUT_FILENO);
  close(saved);
  std::string text;
  lseek(file, 0, SEEK_SET);
  char block[4096];
  for (ssize_t n; (n = read(file, block, sizeof block)) > 0;) {
    text.append(block, static_cast<std::size_t>(n));
  }
  close(file);
  return text;
}

}  // namespace test_capture
