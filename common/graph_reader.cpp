// Reader of the graph description file and the loading steps.
#include "common/graph_reader.h"

#include <cstring>

#include "platform/console.h"

using platform::quota;
using platform::text_file;

namespace {

int record_line[MAX_NODI][MAX_NODI];  // line of the last record of each pair

[[noreturn]] void fail(text_file& fp, std::string reason) {
  throw graph_file_error{fp.line(), std::move(reason)};
}

[[noreturn]] void fail_read(text_file& fp) { fail(fp, "errore di lettura del file"); }

// The skip of blanks that follows every token.
void skip_blanks(text_file& fp) {
  if (!fp.skip_blanks()) fail_read(fp);
}

}  // namespace

std::int16_t input_num(text_file& fp) {
  long long value;
  bool overflow;
  switch (fp.scan_int(value, overflow)) {
    case text_file::scan::ok:
      break;
    case text_file::scan::end_of_file:
      fail(fp, "numero atteso, il file finisce prima");
    case text_file::scan::read_error:
      fail_read(fp);
    case text_file::scan::no_match: {
      std::string prefix = fp.token();  // a sign already taken
      fail(fp, "numero atteso al posto di " + quota(prefix + fp.take_word()));
    }
  }
  if (overflow || value < INT16_MIN || value > INT16_MAX) {
    fail(fp, "numero " + quota(fp.token()) + " fuori dall'intervallo da -32768 a 32767");
  }
  skip_blanks(fp);
  return static_cast<std::int16_t>(value);
}

std::int16_t input_char(text_file& fp) {
  int ch;
  switch (fp.scan_char(ch)) {
    case text_file::scan::ok:
      break;
    case text_file::scan::read_error:
      fail_read(fp);
    default:
      fail(fp, "nodo atteso, il file finisce prima");
  }
  int index = ch - 'A';
  if (index < 0 || index >= MAX_NODI) {
    char last = static_cast<char>('A' + MAX_NODI - 1);
    fail(fp, "nodo " + quota(std::string(1, static_cast<char>(ch))) +
                 " non valido, i nodi vanno da A a " + std::string(1, last));
  }
  skip_blanks(fp);
  return static_cast<std::int16_t>(index);
}

void input_arco(text_file& fp) {
  int line = fp.line();
  std::int16_t orig = input_char(fp);
  std::int16_t dest = input_char(fp);
  c[orig][dest] = input_num(fp);
  k[orig][dest][0] = input_num(fp);
  k[orig][dest][1] = input_num(fp);
  record_line[orig][dest] = line;
}

int riga_arco(int i, int j) { return record_line[i][j]; }

load_result carica_grafo(text_file& fp, graph_layout layout) {
  nnodi = 0;
  std::memset(f, 0, sizeof f);
  std::memset(c, 0, sizeof c);
  std::memset(k, 0, sizeof k);
  std::memset(x, 0, sizeof x);
  std::memset(f_out, 0, sizeof f_out);
  std::memset(record_line, 0, sizeof record_line);
  try {
    int nodes;
    if (layout == graph_layout::with_count) {
      nnodi = input_num(fp);
      if (nnodi > MAX_NODI) return {3, {}};
      nodes = nnodi;
    } else {
      nnodi = MAX_NODI;
      nodes = MAX_NODI;
    }
    // Sums taken exactly: a 16-bit total could wrap to zero.
    long total = 0;
    long positive = 0;
    int positive_line = 0;  // where the positive supplies first pass 32767
    for (int i = 0; i < nodes; ++i) {
      int line = fp.line();
      f[i] = input_num(fp);
      total += f[i];
      if (f[i] > 0) positive += f[i];
      if (positive > INT16_MAX && positive_line == 0) positive_line = line;
    }
    if (layout == graph_layout::with_count) {
      if (total != 0) return {4, {}};
      if (positive_line != 0) {
        return {codice_file_errato,
                {positive_line, "la somma dei flussi positivi dei nodi (" +
                                    std::to_string(positive) + ") supera 32767"}};
      }
    }
    while (!fp.eof()) input_arco(fp);
  } catch (graph_file_error& error) {
    return {codice_file_errato, std::move(error)};
  }
  return {};
}

load_result calcola_f_out(long max_upper_sum) {
  for (int i = 0; i < nnodi; ++i) {
    long lower = 0;
    long upper = 0;
    int line = 0;
    for (int j = 0; j < nnodi; ++j) {
      lower += k[i][j][0];
      upper += k[i][j][1];
      if (record_line[i][j] > line) line = record_line[i][j];
    }
    std::string node(1, static_cast<char>('A' + i));
    if (upper > max_upper_sum) {
      return {codice_file_errato,
              {line, "la somma dei limiti superiori degli archi uscenti da " + node + " (" +
                         std::to_string(upper) + ") supera " + std::to_string(max_upper_sum)}};
    }
    if (lower < INT16_MIN) {
      return {codice_file_errato,
              {line, "la somma dei limiti inferiori degli archi uscenti da " + node + " (" +
                         std::to_string(lower) + ") scende sotto -32768"}};
    }
    f_out[i][0] = static_cast<std::int16_t>(lower);
    f_out[i][1] = static_cast<std::int16_t>(upper);
  }
  return {};
}

void errore_grafo(const graph_file_error& error) {
  console::print("\nErrore nel file del grafo, riga %d: %s.\n", error.line, error.reason.c_str());
  console::exit_program(codice_file_errato);
}
