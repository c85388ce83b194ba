// One pass over a graph file of either layout into the model.
#include "flow/input/graph_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "flow/shared/exit_codes.h"
#include "formats/dimacs.h"
#include "formats/numeric.h"

namespace flow {

using formats::graph_item;
using formats::read_item;
using formats::supply_item;

using platform::fail;
using platform::quoted;
using platform::text_file;

namespace {

constexpr std::size_t report_every = 65'536;

// The engine numbers the arcs in 31 bits.
void check_arc_count(const graph_model& model, const layout_limits& limits,
                     platform::line_number line) {
  if (limits.arcs_within_int32 && model.arcs_read == INT32_MAX) {
    fail(line, "archi oltre il massimo di 2147483647");
  }
}

// The columns of the arcs given up: from here the arcs are only counted.
void drop_arcs(graph_model& model) {
  model.complete = false;
  model.from = {};
  model.to = {};
  model.cost.clear();
  model.upper.clear();
  model.lower.clear();
}

// After an arc has been put in the model: asks the rules, at the start of
// each chunk, whether the model may keep it and the ones that follow.
void after_keeping(graph_model& model, reading_rules& rules, void (*on_arcs)(std::size_t)) {
  const std::size_t kept = model.arcs();
  if ((kept - 1) % reading_rules::budget_chunk == 0 && !rules.room_for(model)) drop_arcs(model);
  if (on_arcs != nullptr && kept % report_every == 0) on_arcs(kept);
}

void note_beyond(graph_model& model, platform::line_number line, std::int32_t o, std::int32_t d) {
  if (o < model.nodes && d < model.nodes) return;
  endpoints_beyond& beyond = model.beyond;
  if (beyond.arcs++ == 0) {
    beyond.first = model.arcs_read;
    beyond.first_line = line;
    beyond.first_from = o;
    beyond.first_to = d;
  }
}

// The numbers of flow's own layout read straight from the read buffer: the
// common items of a large file in one sweep, without the characters' reading
// and its token. A sweep takes nothing unless every item it asks for stands
// whole in the buffer, as a plain decimal ("%lf"'s text without hexadecimal
// digits, infinities or NaNs, short enough that its mantissa holds it)
// followed by a space, a tab or a line feed (CR LF too), the items apart
// only by those and the whole valid; otherwise the reading by characters
// reads the same text and words what is wrong with it.
class buffer_sweep {
 public:
  explicit buffer_sweep(text_file& fp) {
    const std::string_view rest = fp.buffered();
    p_ = rest.data();
    end_ = p_ + rest.size();
    begin_ = p_;
    line_ = fp.line();
  }

  // Skips white space: the set of record_follows or that of the skip after
  // a number, with the carriage returns of CR LF line ends, which the
  // reading by characters drops. False at the buffer's end, on another
  // carriage return (which would join the texts around it) or a 0x1A (where
  // the file ends).
  bool skip(bool vertical) {
    for (; p_ != end_; ++p_) {
      const char ch = *p_;
      if (ch == '\n') {
        ++line_;
      } else if (ch == '\r') {
        if (!line_end(p_)) return false;
      } else if (ch != ' ' && ch != '\t' && !(vertical && (ch == '\v' || ch == '\f'))) {
        return ch != '\x1a';
      }
    }
    return false;
  }

  // A number's text, ending at a blank within the buffer; its line kept.
  bool number(std::string_view& text) {
    const char* const first = p_;
    const char* p = p_;
    if (p != end_ && (*p == '+' || *p == '-')) ++p;
    int digits = 0;
    for (; p != end_ && *p >= '0' && *p <= '9'; ++p) ++digits;
    if (p != end_ && *p == '.') {
      for (++p; p != end_ && *p >= '0' && *p <= '9'; ++p) ++digits;
    }
    if (digits == 0 || digits > 17) return false;
    if (p != end_ && (*p == 'e' || *p == 'E')) {
      ++p;
      if (p != end_ && (*p == '+' || *p == '-')) ++p;
      const char* const exponent = p;
      for (; p != end_ && *p >= '0' && *p <= '9'; ++p) {
        if (p - exponent == 4) return false;
      }
      if (p == exponent) return false;
    }
    if (p == end_ || !(*p == ' ' || *p == '\t' || *p == '\n' || line_end(p))) return false;
    text = std::string_view(first, static_cast<std::size_t>(p - first));
    token_line_ = line_;
    p_ = p;
    return true;
  }

  // A node number: digits only, 1 to 2^31 - 1.
  bool node(std::int32_t& index) {
    std::string_view text;
    if (!number(text) || text.size() > 10) return false;
    long long value = 0;
    for (const char ch : text) {
      if (ch < '0' || ch > '9') return false;
      value = value * 10 + (ch - '0');
    }
    if (value < 1 || value > INT32_MAX) return false;
    index = static_cast<std::int32_t>(value - 1);
    return true;
  }

  // A number with its decimal and the double that "%lf" reads from it.
  bool value(decimal& exact, double& read) {
    std::string_view text;
    if (!number(text)) return false;
    exact = parse_decimal(text, 0.0);  // hexadecimal texts are not taken
    if (exact.mantissa != 0 && quick_double(exact, read)) return true;
    char copy[32];
    text.copy(copy, text.size());
    copy[text.size()] = '\0';
    read = std::strtod(copy, nullptr);
    return std::isfinite(read);
  }

  platform::line_number line() const { return line_; }
  // Takes what the sweep read, in fp.
  void take(text_file& fp) const {
    fp.take_text(static_cast<std::size_t>(p_ - begin_), line_ - fp.line(), token_line_);
  }

 private:
  // A carriage return at p that a line feed follows.
  bool line_end(const char* p) const { return *p == '\r' && p + 1 != end_ && p[1] == '\n'; }

  const char* begin_;
  const char* p_;
  const char* end_;
  platform::line_number line_;
  platform::line_number token_line_ = 0;
};

// One supply, "%lf" and the skip after it, from the buffer; false, taking
// nothing, where the sweep does not take it.
bool sweep_supply(text_file& fp, decimal& exact, double& read) {
  buffer_sweep sweep(fp);
  if (!sweep.skip(true) || !sweep.value(exact, read)) return false;
  sweep.skip(false);
  sweep.take(fp);
  return true;
}

struct own_record {
  platform::line_number line = 0;
  std::int32_t from = 0, to = 0;
  decimal cost, upper;
  double cost_read = 0, upper_read = 0;
};

// One arc record from the buffer, as read_arc_record reads it; false, taking
// nothing, where the sweep does not take it.
bool sweep_record(text_file& fp, long long arc, const formats::record_limits& limits,
                  own_record& record) {
  buffer_sweep sweep(fp);
  if (arc >= limits.arcs || !sweep.skip(true)) return false;
  record.line = sweep.line();
  const auto within = [&](std::int32_t node) { return limits.nodes == 0 || node < limits.nodes; };
  if (!sweep.node(record.from) || !within(record.from) || !sweep.skip(false) ||
      !sweep.node(record.to) || !within(record.to) || !sweep.skip(false) ||
      !sweep.value(record.cost, record.cost_read) || !sweep.skip(false) ||
      !sweep.value(record.upper, record.upper_read)) {
    return false;
  }
  sweep.skip(false);
  sweep.take(fp);
  return true;
}

// flow's own layout; 0 or the exit code of the node count or the supplies.
int read_own_layout(text_file& fp, graph_model& model, reading_rules& rules,
                    void (*on_arcs)(std::size_t)) {
  const layout_limits& limits = rules.limits();
  const graph_item count = read_item(fp, [] { return std::string("il numero dei nodi"); });
  const double n = std::trunc(count.value);
  if (limits.max_nodes != LLONG_MAX && n > static_cast<double>(limits.max_nodes)) {
    return exit_too_many_nodes;
  }
  if (n < 1) fail(count.line, "numero dei nodi " + quoted(count.token) + " minore di 1");
  if (n > INT32_MAX) {
    fail(count.line, "numero dei nodi " + quoted(count.token) + " oltre il massimo di 2147483647");
  }
  model.nodes = static_cast<std::int32_t>(n);
  for (std::int32_t k = 0; k < model.nodes; ++k) {
    decimal exact;
    double read;
    if (sweep_supply(fp, exact, read)) {
      model.supply.push_back(exact, read);
      continue;
    }
    const graph_item supply = read_item(fp, [k] { return supply_item(k); });
    model.supply.push_back(parse_decimal(supply.token, supply.value), supply.value);
  }
  if (const int code = rules.check_supplies(model); code != 0) return code;
  // The engine numbers the arcs in 31 bits.
  const formats::record_limits record_limits{limits.arcs_within_int32 ? INT32_MAX : LLONG_MAX,
                                             limits.endpoints_within_nodes ? model.nodes : 0};
  formats::arc_record_text text;
  own_record record;
  for (long long f = 0;; ++f) {
    if (!sweep_record(fp, f, record_limits, record)) {
      if (!formats::read_arc_record(fp, f, record_limits, text)) break;
      record.line = text.line;
      record.from = text.from;
      record.to = text.to;
      record.cost_read = text.cost;
      record.upper_read = text.capacity;
      record.cost = parse_decimal(text.cost_text, text.cost);
      record.upper = parse_decimal(text.capacity_text, text.capacity);
    }
    note_beyond(model, record.line, record.from, record.to);
    ++model.arcs_read;
    if (!model.complete) {
      rules.count_arc(record.from, record.to, record.cost_read, record.upper_read, 0.0);
      continue;
    }
    model.from.push_back(record.from);
    model.to.push_back(record.to);
    model.cost.push_back(record.cost, record.cost_read);
    model.upper.push_back(record.upper, record.upper_read);
    after_keeping(model, rules, on_arcs);
  }
  return 0;
}

[[noreturn]] void out_of_range(const formats::dimacs_number& number, bool within_doubles,
                               platform::line_number line) {
  fail(line, "numero " + quoted(number.text) +
                 (within_doubles
                      ? " fuori dall'intervallo da -9007199254740992 a 9007199254740992"
                      : " fuori dall'intervallo da -9223372036854775808 a 9223372036854775807"));
}

// A DIMACS number within the limits: 2^53, or 64 bits.
inline long long dimacs_value(const formats::dimacs_number& number, bool within_doubles,
                              platform::line_number line) {
  constexpr long long exact = 1LL << 53;
  if (number.overflow || (within_doubles && (number.value < -exact || number.value > exact))) {
    out_of_range(number, within_doubles, line);
  }
  return number.value;
}

// A DIMACS file; 0 or the exit code of the node count or the supplies.
int read_dimacs(text_file& fp, graph_model& model, reading_rules& rules,
                void (*on_arcs)(std::size_t)) {
  using formats::dimacs_reader;
  const layout_limits& limits = rules.limits();
  model.dimacs = true;
  // An arc whose lower bound is above its capacity is read as it stands:
  // no flow meets its bounds, which each method answers as it answers any
  // problem without a feasible flow.
  dimacs_reader reader(fp, dimacs_reader::crossed_bounds::kept);
  if (!reader.read_problem(limits.max_nodes)) return exit_too_many_nodes;
  model.nodes = reader.nodes();
  // The n lines as they come, laid out by node once the file has proved its
  // lines: the problem line's node count is only a claim until then.
  struct node_supply {
    std::int32_t index;
    long long supply;
  };
  std::vector<node_supply> supplies;
  // The problem line announces the arcs; room is made for at most 2^20 of
  // them before the file shows that it holds them.
  const std::size_t announced =
      std::min(static_cast<unsigned long long>(reader.arcs()), 1ULL << 20);
  if (rules.reserve_announced()) {
    model.from.reserve(announced);
    model.to.reserve(announced);
    model.lower.reserve(announced);
    model.upper.reserve(announced);
    model.cost.reserve(announced);
  }
  const bool within_doubles = limits.dimacs_within_doubles;
  bool lower_bounds = false;
  for (auto item = reader.next(); item != dimacs_reader::item::end; item = reader.next()) {
    if (item == dimacs_reader::item::node) {
      const formats::dimacs_node& node = reader.node();
      supplies.push_back({node.index, dimacs_value(node.supply, within_doubles, node.line)});
      continue;
    }
    const formats::dimacs_arc& arc = reader.arc();
    check_arc_count(model, limits, arc.line);
    const long long low = dimacs_value(arc.low, within_doubles, arc.line);
    const long long cap = dimacs_value(arc.cap, within_doubles, arc.line);
    const long long cost = dimacs_value(arc.cost, within_doubles, arc.line);
    if (low != 0) lower_bounds = true;
    ++model.arcs_read;
    if (!model.complete) {
      rules.count_arc(arc.from, arc.to, static_cast<double>(cost), static_cast<double>(cap),
                      static_cast<double>(low));
      continue;
    }
    model.from.push_back(arc.from);
    model.to.push_back(arc.to);
    model.lower.push_back(low);
    model.upper.push_back(cap);
    model.cost.push_back(cost);
    after_keeping(model, rules, on_arcs);
  }
  if (!lower_bounds) model.lower.clear();
  const auto by_node = [](const node_supply& a, const node_supply& b) { return a.index < b.index; };
  if (!std::is_sorted(supplies.begin(), supplies.end(), by_node)) {
    std::sort(supplies.begin(), supplies.end(), by_node);
  }
  model.supply.reserve(static_cast<std::size_t>(model.nodes));
  auto given = supplies.begin();
  for (std::int32_t k = 0; k < model.nodes; ++k) {
    const long long supply = given != supplies.end() && given->index == k ? (given++)->supply : 0;
    model.supply.push_back(supply);
  }
  return rules.check_supplies(model);
}

}  // namespace

read_outcome read_graph(text_file& fp, graph_model& model, reading_rules& rules,
                        void (*on_arcs)(std::size_t)) {
  read_outcome result;
  model = graph_model{};
  try {
    result.code = formats::dimacs_follows(fp) ? read_dimacs(fp, model, rules, on_arcs)
                                              : read_own_layout(fp, model, rules, on_arcs);
  } catch (platform::file_error& error) {
    result.code = exit_bad_file;
    result.error = std::move(error);
  }
  return result;
}

}  // namespace flow
