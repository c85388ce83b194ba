// Errors in the text of an input file: where they stand and what is wrong.
//
// A reader that meets text its model cannot hold throws a file_error from the
// point where it found it (fail, fail_read, fail_no_number, skip_blanks); the
// loading call that started the reading catches it once and hands it back as
// a value, and the program prints it with exit_file_error. The reason is in Italian and
// quotes the offending text through quoted (text_file.h).
#pragma once

#include <string>

#include "platform/text_file.h"

namespace platform {

struct file_error {
  line_number line = 0;  // line of the offending text, from 1
  std::string reason;    // Italian, quoting the offending text
};

// Throws the error of the given line.
[[noreturn]] void fail(line_number line, std::string reason);
// Throws the error at the line of fp's next character.
[[noreturn]] void fail(const text_file& fp, std::string reason);
// Throws "errore di lettura del file" at the line of fp's next character.
[[noreturn]] void fail_read(const text_file& fp);

// Throws "numero atteso al posto di" and the offending text, quoted: what a
// conversion that found no number took (a sign, a partial number) and the
// word that follows it, at the line where that text starts.
[[noreturn]] void fail_no_number(text_file& fp);

// The skip of spaces, tabs and line feeds that follows every token of a graph
// file; throws the read error when the file could not be read.
void skip_blanks(text_file& fp);

// Ends the program with status for the file path, which could not be opened
// for the reason err: message on standard output, as it always was, then on
// standard error the name as typed and the system's reason,
// "Impossibile aprire il file "NAME": REASON.".
[[noreturn]] void exit_unopened_file(const char* path, int err, const char* message, int status);

// Prints "\nErrore nel file del grafo, riga %lld: %s.\n" and ends the program
// with the given status.
[[noreturn]] void exit_file_error(const file_error& error, int status);

}  // namespace platform
