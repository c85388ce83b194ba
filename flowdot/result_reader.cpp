// Reader of standard input: flow's results of -s and -j, or a listing.
#include "flowdot/result_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

namespace flowdot {

namespace {

using platform::text_file;

[[noreturn]] void fail(int line, std::string reason) {
  throw result_error{line, std::move(reason)};
}

std::string quote(std::string_view text) { return platform::quoted(std::string(text)); }

bool is_blank(int ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; }

// Whether text is a decimal as flow -s writes it: an optional minus sign,
// digits, and optionally a point and more digits ("3", "-0.25").
bool is_decimal(std::string_view text) {
  std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
  const std::size_t first = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  if (i == first) return false;
  if (i == text.size()) return true;
  if (text[i] != '.') return false;
  const std::size_t point = ++i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  return i > point && i == text.size();
}

// A node number from 1, in 31 bits; false for any other text.
bool node_number(std::string_view text, long long& value) {
  if (text.empty() || text.size() > 10) return false;
  value = 0;
  for (const char ch : text) {
    if (ch < '0' || ch > '9') return false;
    value = value * 10 + (ch - '0');
  }
  return value >= 1 && value <= INT32_MAX;
}

// The double of a decimal's text (infinite beyond a double's range).
double value_of(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// The words of a line, split at spaces and tabs.
std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// --- flow -s

// Far beyond any line of flow -s (a number of the file has 400 characters at
// most, a flow of the network method some more), short of exhausting memory.
constexpr std::size_t max_line = std::size_t{1} << 20;

// The next line of fp without its line feed, and its number; false at the end.
bool next_line(text_file& fp, std::string& line, int& number) {
  line.clear();
  number = static_cast<int>(fp.line());
  int ch = fp.get();
  if (ch == text_file::end) {
    if (fp.error()) fail(number, "errore di lettura del risultato");
    return false;
  }
  for (; ch != '\n' && ch != text_file::end; ch = fp.get()) {
    if (line.size() == max_line) {
      fail(number, "riga pi\x97 lunga di " + std::to_string(max_line) + " caratteri");
    }
    line += static_cast<char>(ch);
  }
  if (ch == text_file::end && fp.error()) fail(number, "errore di lettura del risultato");
  return true;
}

flow_result read_solution_lines(text_file& fp) {
  flow_result r;
  r.form = result_form::solution_lines;
  std::string line;
  int number = 0;
  while (next_line(fp, line, number)) {
    const std::vector<std::string_view> words = words_of(line);
    if (words.empty()) continue;
    const std::string_view kind = words[0];
    if (kind == "c") {
      // Comments; flow's own tell the status and the cut.
      if (words.size() == 3 && words[1] == "status") r.status = std::string(words[2]);
      if (words.size() >= 2 && words[1] == "cut") {
        for (std::size_t k = 2; k < words.size(); ++k) {
          long long node = 0;
          if (node_number(words[k], node)) r.cut.push_back(node);
        }
      }
    } else if (kind == "s") {
      if (r.has_solution) fail(number, "una seconda riga s");
      if (words.size() != 2 || !is_decimal(words[1])) {
        fail(number, "la riga " + quote(line) + " non \x8a \"s COSTO\"");
      }
      r.has_solution = true;
      r.cost = std::string(words[1]);
    } else if (kind == "f") {
      if (!r.has_solution) fail(number, "una riga f prima della riga s");
      result_arc a;
      if (words.size() != 4 || !node_number(words[1], a.from) || !node_number(words[2], a.to) ||
          !is_decimal(words[3])) {
        fail(number, "la riga " + quote(line) + " non \x8a \"f ORIGINE DESTINAZIONE FLUSSO\"");
      }
      a.flow = std::string(words[3]);
      a.flow_value = value_of(a.flow);
      a.line = number;
      r.arcs.push_back(std::move(a));
    } else {
      fail(number, "la riga " + quote(line) + " non \x8a una riga c, s o f delle soluzioni DIMACS");
    }
  }
  return r;
}

// --- flow -j

// The characters of fp for the JSON parser, with the line of the last one
// that is not blank, where a fault is told.
class json_source {
 public:
  explicit json_source(text_file& fp) : fp_(fp) { advance(); }
  int current() const { return current_; }
  void advance() {
    if (current_ == '\n') {
      tail_.clear();
    } else if (current_ != text_file::end) {
      if (tail_.size() == tail_size) tail_.erase(0, 1);
      tail_ += static_cast<char>(current_);
    }
    current_ = fp_.get();
    if (current_ != text_file::end && !is_blank(current_)) line_ = static_cast<int>(fp_.line());
  }
  bool at_end() const { return current_ == text_file::end; }
  // Whether the parser looked past the last character: the text ended
  // where it wanted more.
  void looked_past_end() { past_end_ = true; }
  bool ended_early() const { return past_end_; }
  bool read_error() const { return fp_.error(); }
  int line() const { return line_; }
  // The last characters the parser took on the current line, up to
  // tail_size: those up to a fault.
  const std::string& tail() const { return tail_; }

 private:
  static constexpr std::size_t tail_size = 24;
  text_file& fp_;
  int current_ = text_file::end;
  int line_ = 1;
  std::string tail_;
  bool past_end_ = false;
};

// An input iterator over a json_source; the default one is the end.
class json_iterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = char;

  json_iterator() = default;
  explicit json_iterator(json_source& source) : source_(&source) {}
  char operator*() const { return static_cast<char>(source_->current()); }
  json_iterator& operator++() {
    source_->advance();
    return *this;
  }
  json_iterator operator++(int) {
    json_iterator before = *this;
    source_->advance();
    return before;
  }
  // The parser asks whether the text has ended before each character it takes.
  bool operator==(const json_iterator& other) const { return done() == other.done(); }

 private:
  bool done() const {
    if (source_ == nullptr) return true;
    if (!source_->at_end()) return false;
    source_->looked_past_end();
    return true;
  }
  json_source* source_ = nullptr;
};

// Long double numbers: a decimal of up to some 4,900 digits before the point
// parses (the parser refuses a number whose floating value is infinite); the
// text is what is kept.
using json = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t,
                                  std::uint64_t, long double>;

// The SAX events of the object, taken into a flow_result as they come: only
// the result is held, however many arcs it names.
class json_reader {
 public:
  using number_integer_t = json::number_integer_t;
  using number_unsigned_t = json::number_unsigned_t;
  using number_float_t = json::number_float_t;
  using string_t = json::string_t;
  using binary_t = json::binary_t;

  explicit json_reader(json_source& source) : source_(source) { result_.form = result_form::json; }

  bool null() { return value(kind::other, "null"); }
  bool boolean(bool v) { return value(kind::other, v ? "true" : "false"); }
  bool number_integer(number_integer_t v) { return value(kind::integer, std::to_string(v)); }
  bool number_unsigned(number_unsigned_t v) { return value(kind::integer, std::to_string(v)); }
  bool number_float(number_float_t, const string_t& text) { return value(kind::decimal, text); }
  bool string(string_t& text) { return value(kind::string, text); }
  bool binary(binary_t&) { return value(kind::other, "binary"); }

  bool start_object(std::size_t) {
    if (skip_depth_ > 0 || passed_over()) return ++skip_depth_, true;
    if (stack_.empty()) {
      stack_.push_back({frame::top});
    } else if (stack_.back().kind == frame::arcs) {
      result_.arcs.emplace_back();
      result_.arcs.back().line = source_.line();
      stack_.push_back({frame::arc});
    } else {
      unexpected("un oggetto");
    }
    return true;
  }
  bool key(string_t& name) {
    if (skip_depth_ > 0) return true;
    object& o = stack_.back();
    if (!o.seen.insert(name).second) fail(source_.line(), "la chiave " + quote(name) + " ripetuta");
    key_ = name;
    return true;
  }
  bool end_object() {
    if (skip_depth_ > 0) return --skip_depth_, true;
    const frame kind = stack_.back().kind;
    if (kind == frame::arc) check_arc(stack_.back());
    if (kind == frame::top) check_top(stack_.back());
    stack_.pop_back();
    return true;
  }
  bool start_array(std::size_t) {
    if (skip_depth_ > 0 || passed_over()) return ++skip_depth_, true;
    if (stack_.empty() || stack_.back().kind != frame::top) unexpected("una lista");
    if (key_ == "arcs") {
      stack_.push_back({frame::arcs});
    } else if (key_ == "potentials") {
      result_.potentials_line = source_.line();
      stack_.push_back({frame::potentials});
    } else if (key_ == "cut") {
      stack_.push_back({frame::cut});
    } else {
      unexpected("una lista");
    }
    return true;
  }
  bool end_array() {
    if (skip_depth_ > 0) return --skip_depth_, true;
    stack_.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    if (source_.read_error()) fail(source_.line(), "errore di lettura del risultato");
    if (source_.ended_early()) fail(source_.line(), "il testo JSON finisce prima di chiudersi");
    fail(source_.line(), "testo JSON non valido alla fine di " + quote(source_.tail()));
  }

  flow_result take() { return std::move(result_); }

 private:
  enum class kind { integer, decimal, string, other };
  enum class frame { top, arcs, arc, potentials, cut };
  struct object {
    frame kind;
    std::set<std::string> seen = {};
  };

  // Whether a container opened here is passed over: the value of a key that
  // the object does not know.
  bool passed_over() const {
    if (stack_.empty()) return false;
    const frame kind = stack_.back().kind;
    if (kind == frame::top) {
      return key_ != "arcs" && key_ != "potentials" && key_ != "cut" && key_ != "program" &&
             key_ != "file" && key_ != "method" && key_ != "status" && key_ != "cost";
    }
    if (kind == frame::arc) {
      return key_ != "from" && key_ != "to" && key_ != "flow" && key_ != "reduced_cost";
    }
    return false;
  }

  [[noreturn]] void unexpected(const char* what) {
    if (stack_.empty()) fail(source_.line(), "il risultato di flow -j non \x8a un oggetto JSON");
    if (stack_.back().kind == frame::arcs) {
      fail(source_.line(),
           std::string("in \"arcs\" ") + what + " al posto dell'oggetto di un arco");
    }
    fail(source_.line(), std::string(what) + " come valore di " + quote(key_));
  }

  // A value of another kind than its key's: a text between quotes, anything
  // else as written.
  [[noreturn]] void wrong_value(const std::string& name, kind k, const std::string& text,
                                const char* wanted) {
    const std::string shown = k == kind::string ? "il testo " + quote(text) : "il valore " + text;
    fail(source_.line(), shown + " di " + quote(name) + " non \x8a " + wanted);
  }

  bool value(kind k, const std::string& text) {
    if (skip_depth_ > 0) return true;
    if (stack_.empty()) unexpected("un valore");
    const frame f = stack_.back().kind;
    const bool number = k == kind::integer || k == kind::decimal;
    if (f == frame::top) {
      if (key_ == "program" || key_ == "file" || key_ == "method" || key_ == "status") {
        if (k != kind::string) wrong_value(key_, k, text, "un testo");
        if (key_ == "program" && text != "flow") {
          fail(source_.line(), "il risultato \x8a di " + quote(text) + ", non di flow");
        }
        if (key_ == "method" && text != "network" && text != "dense") {
          wrong_value(key_, k, text, "\"network\" o \"dense\"");
        }
        if (key_ == "status" && text != "optimal" && text != "infeasible" && text != "unbounded" &&
            text != "error") {
          wrong_value(key_, k, text, "\"optimal\", \"infeasible\", \"unbounded\" o \"error\"");
        }
        if (key_ == "method") result_.method = text;
        if (key_ == "status") result_.status = text;
      } else if (key_ == "cost") {
        if (!number) wrong_value(key_, k, text, "un numero");
        result_.cost = text;
      } else if (key_ == "arcs" || key_ == "potentials" || key_ == "cut") {
        wrong_value(key_, k, text, "una lista");
      }
    } else if (f == frame::arcs) {
      unexpected("un valore");
    } else if (f == frame::arc) {
      result_arc& a = result_.arcs.back();
      if (key_ == "from" || key_ == "to") {
        long long node = 0;
        if (k != kind::integer || !node_number(text, node)) {
          wrong_value(key_, k, text, "un nodo (un intero da 1 in su)");
        }
        (key_ == "from" ? a.from : a.to) = node;
      } else if (key_ == "flow" || key_ == "reduced_cost") {
        if (!number) wrong_value(key_, k, text, "un numero");
        if (key_ == "flow") {
          a.flow = text;
          a.flow_value = value_of(text);
        } else {
          a.reduced_cost = text;
          a.reduced_cost_value = value_of(text);
        }
      }
    } else if (f == frame::potentials) {
      if (!number) wrong_value("potentials", k, text, "un numero");
      result_.potentials.push_back(text);
      result_.potential_values.push_back(value_of(text));
    } else if (f == frame::cut) {
      long long node = 0;
      if (k != kind::integer || !node_number(text, node)) {
        wrong_value("cut", k, text, "un nodo (un intero da 1 in su)");
      }
      result_.cut.push_back(node);
    }
    return true;
  }

  void check_arc(const object& o) {
    const std::size_t index = result_.arcs.size();
    for (const char* name : {"from", "to", "flow"}) {
      if (!o.seen.count(name)) {
        fail(result_.arcs.back().line,
             "l'arco " + std::to_string(index) + " di \"arcs\" non ha " + quote(name));
      }
    }
  }

  void check_top(const object& o) {
    if (!o.seen.count("program")) fail(source_.line(), "il risultato non ha \"program\"");
    if (!o.seen.count("status")) fail(source_.line(), "il risultato non ha \"status\"");
    if (result_.status != "optimal") return;
    for (const char* name : {"cost", "arcs"}) {
      if (!o.seen.count(name)) {
        fail(source_.line(), std::string("il risultato \"optimal\" non ha ") + quote(name));
      }
    }
    result_.has_solution = true;
  }

  json_source& source_;
  flow_result result_;
  std::vector<object> stack_;
  std::string key_;
  int skip_depth_ = 0;  // containers being passed over
};

flow_result read_json(text_file& fp) {
  json_source source(fp);
  json_reader reader(source);
  json::sax_parse(json_iterator(source), json_iterator(), &reader);
  return reader.take();
}

// --- telling them apart

enum class input_kind { listing, solution_lines, json };

input_kind kind_of(int ch) {
  if (ch == '{' || ch == '[') return input_kind::json;
  if (ch == 'c' || ch == 's' || ch == 'f') return input_kind::solution_lines;
  return input_kind::listing;
}

// The kind of fp's text, by its first byte that is not blank, read from the
// first block without taking anything. When that block holds blanks only (a
// pipe whose writer paused after them) they are taken, up to that byte, and
// skipped is the count of their line feeds; a blank just before the byte is
// put back with it (a listing's first line is read as it stands; more
// blanks before it than one are lost, which only a text that is no listing
// has).
input_kind tell_kind(text_file& fp, int& skipped) {
  skipped = 0;
  const int first = fp.get();
  if (first == text_file::end) return input_kind::listing;
  if (!is_blank(first)) {
    fp.unget(first);
    return kind_of(first);
  }
  for (const char ch : fp.buffered()) {
    if (is_blank(static_cast<unsigned char>(ch))) continue;
    fp.unget(first);
    return kind_of(static_cast<unsigned char>(ch));
  }
  int before = first;  // the character before ch
  if (first == '\n') ++skipped;
  int ch = fp.get();
  for (; ch != text_file::end && is_blank(ch); ch = fp.get()) {
    if (ch == '\n') ++skipped;
    before = ch;
  }
  fp.unget(ch);
  if (before != '\n') fp.unget(before);
  return kind_of(ch);
}

// The lines of a listing read after skipped blank lines, as counted in the
// whole text.
void shift_lines(formats::listing& l, int skipped) {
  if (l.chosen) l.chosen->line += skipped;
  for (formats::listed_arc& a : l.arcs) a.line += skipped;
  for (formats::listed_reduced_cost& a : l.reduced_costs) a.line += skipped;
  if (l.potentials_line > 0) l.potentials_line += skipped;
}

}  // namespace

std::optional<solver_output> read_solver_output(text_file& fp, long wanted) {
  int skipped = 0;
  const input_kind kind = tell_kind(fp, skipped);
  solver_output out;
  if (kind == input_kind::json) {
    out.result = read_json(fp);
  } else if (kind == input_kind::solution_lines) {
    out.result = read_solution_lines(fp);
  } else {
    try {
      out.listing = formats::read_listing(fp, wanted);
    } catch (formats::listing_error& error) {
      error.line += skipped;
      throw;
    }
    if (!out.listing) return std::nullopt;
    shift_lines(*out.listing, skipped);
  }
  return out;
}

std::optional<solver_output> read_solver_output(std::string_view text, long wanted) {
  text_file fp{std::string(text)};
  return read_solver_output(fp, wanted);
}

}  // namespace flowdot
