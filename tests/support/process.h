// Runs a program as a real process for the tests: in a scratch folder of its
// own with the files it needs, a chosen standard input, a time limit and an
// optional address-space limit; gives its exit status and standard output.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace test_process {

enum class input {
  empty_file,  // /dev/null
  bytes,       // a pipe holding stdin_bytes, then closed
  closed,      // no standard input at all
  open_pipe,   // a pipe whose writer stays open until the program ends
};

struct run_options {
  std::vector<std::string> args;
  std::map<std::string, std::string> files;  // written into the scratch folder
  std::vector<std::string> directories;      // made in the scratch folder
  std::vector<std::string> unreadable;       // files whose permissions are taken away
  input in = input::empty_file;
  std::string stdin_bytes;
  int seconds = 20;                       // killed after this long
  long address_space_mb = 0;              // RLIMIT_AS when above 0
  long stack_mb = 0;                      // RLIMIT_STACK when above 0 (also the size
                                          // of each thread's stack)
  bool stdout_reader_quits = false;       // standard output a pipe closed after 10 bytes
  std::string stdout_file;                // when set, standard output is this file (a path in
                                          // the scratch folder, or absolute), read back into out
  bool stdout_file_read_only = false;     // that file opened for reading only
  long file_size_mb = 0;                  // RLIMIT_FSIZE when above 0
  bool as_nobody = false;                 // run as user nobody when the tests run as root, so
                                          // that permissions hold
  long cpu_seconds = 0;                   // RLIMIT_CPU, soft and hard, when above 0
  std::string locale = "C";               // LC_ALL of the run, whatever the caller's; the
                                          // programs write code page 437 under "C", UTF-8
                                          // under "C.UTF-8"; "": none
  std::vector<std::string> locale_words;  // with locale "" or words here, the run's LANG
                                          // and LC_* ("LANG=C.UTF-8"), in place of the
                                          // caller's
};

struct result {
  int status = -1;  // exit status, or -1 when killed by a signal
  int signal = 0;   // the signal that ended it
  bool timed_out = false;
  std::string out;  // standard output
  std::string err;  // standard error
};

result run(const std::string& program, const run_options& options);

// A program watched while it runs: standard output a pipe (or options'
// stdout_file, looked at as it grows), and signals sent at chosen points.
// The input is that of run (a pipe gets no bytes); address, stack, file-size
// and CPU limits as in run.
class running {
 public:
  running(const std::string& program, const run_options& options);
  ~running();  // a program still running is killed
  running(const running&) = delete;
  running& operator=(const running&) = delete;

  // Waits until the output holds text, at most ms; false when it does not.
  bool wait_for(const std::string& text, int ms);
  // What the output holds so far.
  const std::string& out() const { return r_.out; }
  void send(int sig);
  // Waits for the end (killed after seconds) and gives the whole run.
  result finish(int seconds);

 private:
  bool read_pipes(int ms);
  void take(int ms);

  run_options options_;
  std::string scratch_;
  int child_ = -1;
  int out_ = -1;
  int err_ = -1;
  result r_;
};

}  // namespace test_process
