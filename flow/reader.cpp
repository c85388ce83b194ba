// Reader of the graph file and the two passes over it.
#include "flow/reader.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "flow/negative_cycle.h"
#include "flow/tolerance.h"

using platform::fail;
using platform::fail_no_number;
using platform::fail_read;
using platform::quota;
using platform::skip_blanks;
using platform::text_file;

namespace {

// One number as read, with where it stood, for the range tests of the caller.
struct item {
  double value;
  platform::line_number line;  // line of the number
  std::string token;  // its text
};

// "%lf" and the skip after it. what names the item for the message given
// when the file ends before it.
item read_item(text_file& fp, const std::string& what) {
  double value = 0;
  switch (fp.scan_double(value)) {
    case text_file::scan::ok:
      break;
    case text_file::scan::end_of_file:
      fail(fp.line(), "il file finisce dove si attende " + what);
    case text_file::scan::read_error:
      fail_read(fp);
    case text_file::scan::too_long:
      fail(fp.line(), "numero troppo lungo");
    case text_file::scan::no_match:
      fail_no_number(fp);
  }
  item result{value, fp.line(), fp.token()};
  if (!std::isfinite(value)) fail(result.line, "numero " + quota(result.token) + " non finito");
  skip_blanks(fp);
  return result;
}

// Reads a node number of an arc record; gives its index (number - 1).
std::int32_t read_endpoint(text_file& fp, const std::string& what) {
  item node = read_item(fp, what);
  double number = std::trunc(node.value);
  if (number < 1) {
    fail(node.line, "nodo " + quota(node.token) + " non valido, i nodi si contano da 1");
  }
  if (number > INT32_MAX) {
    fail(node.line, "nodo " + quota(node.token) + " oltre il massimo di 2147483647");
  }
  return static_cast<std::int32_t>(number) - 1;
}

// Skips the white space in front of a record; false when only white space is
// left (the skip after a number stops at a vertical tab or a form feed), so
// that no record is begun there.
bool record_follows(text_file& fp) {
  int ch;
  do {
    ch = fp.get();
    if (fp.error()) fail_read(fp);
    if (fp.eof()) return false;
  } while (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f');
  fp.unget(ch);
  return true;
}

std::string arc_item(const char* what, long long arc) {
  return std::string(what) + " dell'arco " + std::to_string(arc + 1);
}

// One arc record: origin, destination, cost, capacity.
struct record {
  std::int32_t o, d;
  double cost, capacity;
};

record read_record(text_file& fp, long long arc) {
  record r;
  r.o = read_endpoint(fp, arc_item("l'origine", arc));
  r.d = read_endpoint(fp, arc_item("la destinazione", arc));
  r.cost = read_item(fp, arc_item("il costo", arc)).value;
  r.capacity = read_item(fp, arc_item("la portata", arc)).value;
  return r;
}

// The node count, truncated; code 3 above max_nodi, 8 below 1.
int read_node_count(text_file& fp, load_result& result) {
  item count = read_item(fp, "il numero dei nodi");
  double n = std::trunc(count.value);
  if (n > max_nodi) {
    result.code = 3;
    return 0;
  }
  if (n < 1) fail(count.line, "numero dei nodi " + quota(count.token) + " minore di 1");
  return static_cast<int>(n);
}

std::string supply_item(int node) { return "il flusso del nodo " + std::to_string(node + 1); }

[[noreturn]] void file_changed(text_file& fp) {
  fail(fp.line(), "il file del grafo ha cambiato contenuto tra le due letture");
}

}  // namespace


load_result conta_grafo(text_file& fp, graph_counts& counts) {
  load_result result;
  counts = graph_counts{};
  try {
    counts.n = read_node_count(fp, result);
    if (result.code != 0) return result;
    double sum = 0;
    for (int i = 0; i < counts.n; ++i) {
      double supply = read_item(fp, supply_item(i)).value;
      sum += supply;
      if (supply > 0) counts.s_plus += supply;
    }
    if (round_z(&sum) != 0) {
      result.code = 4;
      return result;
    }
    costi_coppie pairs;
    prepara_coppie(pairs, counts.n);
    long long below = 0;  // capacities strictly below S+
    while (!fp.eof() && record_follows(fp)) {
      record r = read_record(fp, counts.p);
      ++counts.p;
      if (r.capacity < counts.s_plus) ++below;
      aggiungi_arco(pairs, r.o, r.d, r.cost);
    }
    counts.ciclo_negativo = ha_ciclo_negativo(pairs);
    counts.q = counts.ciclo_negativo ? counts.p : below;
  } catch (platform::file_error& error) {
    result.code = codice_file_errato;
    result.error = std::move(error);
  }
  return result;
}

load_result riempi_tableau(text_file& fp, const graph_counts& counts, const flow_blocks& blocks) {
  load_result result;
  double** t = blocks.tableau;
  const auto n = static_cast<std::size_t>(counts.n);
  const auto p = static_cast<std::size_t>(counts.p);
  const auto q = static_cast<std::size_t>(counts.q);
  const auto m = static_cast<std::size_t>(counts.m());
  const auto N = static_cast<std::size_t>(counts.N());
  try {
    fp.rewind();
    item count = read_item(fp, "il numero dei nodi");
    if (std::trunc(count.value) != counts.n) file_changed(fp);
    // The supply of node k + 1 is the right-hand side of row k; node n has
    // no row, its supply is read and dropped.
    for (std::size_t k = 0; k < n; ++k) {
      double supply = read_item(fp, supply_item(static_cast<int>(k))).value;
      if (k + 1 < n) t[k][N] = supply;
      blocks.offerte[k] = supply;
    }
    std::size_t f = 0;  // arc, in file order
    std::size_t g = 0;  // capacity row, counted from row n - 1
    while (!fp.eof() && record_follows(fp)) {
      if (f == p) file_changed(fp);
      record r = read_record(fp, static_cast<long long>(f));
      // Leaving a node is +1 in its row, entering it -1; node n has no row,
      // and a loop neither leaves nor enters its node.
      const auto o = static_cast<std::size_t>(r.o);
      const auto d = static_cast<std::size_t>(r.d);
      if (o != d) {
        if (o < n - 1) t[o][f] = 1.0;
        if (d < n - 1) t[d][f] = -1.0;
      }
      blocks.costi[f] = r.cost;
      blocks.portate[f] = r.capacity;
      if (con_riga_di_capacita(counts, r.capacity)) {
        if (g == q) file_changed(fp);
        // flow + 0.1 x slack = capacity
        std::size_t row = n - 1 + g;
        t[row][f] = 1.0;
        t[row][p + g] = 0.1;
        t[row][N] = r.capacity;
        ++g;
      }
      blocks.aux[f][0] = r.o;
      blocks.aux[f][1] = r.d;
      ++f;
    }
    if (f != p || g != q) file_changed(fp);
  } catch (platform::file_error& error) {
    result.code = codice_file_errato;
    result.error = std::move(error);
    return result;
  }
  // Every row starts with its artificial variable in the basis, priced at 1
  // in the cost row of phase I.
  for (std::size_t i = 0; i < m; ++i) {
    blocks.base[i] = static_cast<std::int32_t>(p + q + i);
    t[i][p + q + i] = 1.0;
    t[m][p + q + i] = 1.0;
  }
  return result;
}
