// Errors in the text of an input file.
#include "platform/file_error.h"

#include <cstdio>
#include <cstring>

#include "platform/console.h"

namespace platform {

void fail(line_number line, std::string reason) { throw file_error{line, std::move(reason)}; }

void fail(const text_file& fp, std::string reason) { fail(fp.line(), std::move(reason)); }

void fail_read(const text_file& fp) { fail(fp, "errore di lettura del file"); }

void fail_no_number(text_file& fp) {
  // The line is saved before token and take_word run, since both read on and fp.line() follows the
  // next character; asked afterwards, it could name a later line than the one where the bad text
  // starts.
  const line_number line = fp.line();
  std::string taken = fp.token();
  fail(line, "numero atteso al posto di " + quoted(taken + fp.take_word()));
}

void skip_blanks(text_file& fp) {
  if (!fp.skip_blanks()) fail_read(fp);
}

void exit_unopened_file(const char* path, int err, const char* message, int status) {
  console::put_text(message);
  // The console holds its text in a buffer of its own, while the next message goes straight to
  // standard error. Without the flush the reason could appear ahead of the message it explains.
  console::flush();
  std::fprintf(stderr, "Impossibile aprire il file \"%s\": %s.\n", path, std::strerror(err));
  console::exit_program(status);
}

void exit_file_error(const file_error& error, int status) {
  console::print_mixed("\nErrore nel file del grafo, riga %lld: %s.\n", error.line,
                       error.reason.c_str());
  console::exit_program(status);
}

}  // namespace platform
