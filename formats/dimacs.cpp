// Reader of the DIMACS min-cost-flow layout.
#include "formats/dimacs.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace formats {

using platform::fail;
using platform::fail_read;
using platform::line_number;
using platform::quoted;
using platform::text_file;

namespace {

// The characters kept of a word: one more than quoted shows, so that it still
// marks a longer word with "...".
constexpr std::size_t kept = 33;

// The line feed is left out on purpose: skip_separators, which relies on this, then never crosses
// into the next line, and a line that ends too early is reported as such.
bool is_separator(int ch) { return ch == ' ' || ch == '\t' || ch == '\v' || ch == '\f'; }

bool ends_word(int ch) { return ch == text_file::end || ch == '\n' || is_separator(ch); }

}  // namespace

// Tests the character after the letter too, so a first word such as "cost" gives false although it
// starts with c.
bool dimacs_follows(text_file& fp) {
  int ch;
  do {
    ch = fp.get();
  } while (ch == '\n' || is_separator(ch));
  if (ch != 'c' && ch != 'p') {
    fp.unget(ch);
    return false;
  }
  int after = fp.get();
  // Put back in the reverse of reading order, so that the next get gives the letter again and then
  // the character after it.
  fp.unget(after);
  fp.unget(ch);
  return ends_word(after);
}

// The text file gives the same end value for a read error and for the end of the text; the error
// is told apart here, or at_line_end would take it for a normal end of line.
int dimacs_reader::peek() {
  const int ch = fp_.peek();
  if (ch == text_file::end && fp_.error()) fail_read(fp_);
  return ch;
}

// By peek, which pushes nothing back where the read buffer holds the next
// character: the number that follows is then read from the buffer at once.
void dimacs_reader::skip_separators() {
  while (is_separator(peek())) fp_.get();
}

bool dimacs_reader::at_line_end() {
  int ch = peek();
  return ch == '\n' || ch == text_file::end;
}

// A last line without a line feed passes too, since at_line_end accepts the end of the text.
void dimacs_reader::end_line() {
  skip_separators();
  if (!at_line_end()) {
    fail(line_, "testo in eccesso alla fine della riga: " + quoted(read_word()));
  }
  fp_.get();
}

void dimacs_reader::skip_line() {
  while (!at_line_end()) fp_.get();
  fp_.get();
}

// Takes the whole word even when only its start is kept, so reading resumes at the separator
// behind it. The result is empty when no word starts here.
std::string dimacs_reader::read_word() {
  std::string text;
  for (int ch = peek(); !ends_word(ch); ch = peek()) {
    if (text.size() < kept) text.push_back(static_cast<char>(ch));
    fp_.get();
  }
  return text;
}

// Sets line_, which the messages for the rest of the line use, before anything of the line is
// taken. An empty result means a blank line or the end of the text; callers peek to tell which.
std::string dimacs_reader::read_kind() {
  line_ = fp_.line();
  skip_separators();
  return read_word();
}

namespace {

// A number of at most 18 digits with its sign that ends inside the read
// buffer, at a separator or a line feed: the whole word, read from the buffer
// at once. False, taking nothing, for anything else.
bool read_short_number(text_file& fp, dimacs_number& number) {
  const std::string_view rest = fp.buffered();
  std::size_t k = 0;
  const bool negative = k < rest.size() && rest[k] == '-';
  if (k < rest.size() && (rest[k] == '-' || rest[k] == '+')) ++k;
  const std::size_t first = k;
  long long magnitude = 0;
  // Eighteen digits stay below the long long limit, so no overflow test is needed. A nineteenth
  // stops the loop and, being no separator, makes the next test fail.
  while (k < rest.size() && rest[k] >= '0' && rest[k] <= '9' && k - first < 18) {
    magnitude = magnitude * 10 + (rest[k] - '0');
    ++k;
  }
  // At the end of the buffer the word may go on in text not yet buffered, so it is left to the
  // slower loop of read_number.
  if (k == first || k == rest.size() || !(rest[k] == '\n' || is_separator(rest[k]))) return false;
  number.value = negative ? -magnitude : magnitude;
  number.text.assign(rest.data(), k);
  fp.take_token(k);
  return true;
}

}  // namespace

dimacs_number dimacs_reader::read_number(const char* what) {
  skip_separators();
  if (at_line_end()) fail(line_, std::string("la riga finisce dove si attende ") + what);
  dimacs_number number;
  if (read_short_number(fp_, number)) return number;
  bool negative = false;
  bool digits = false;
  bool well_formed = true;
  unsigned long long magnitude = 0;
  std::size_t length = 0;
  for (int ch = fp_.get();; ch = fp_.get()) {
    if (ends_word(ch)) {
      fp_.unget(ch);
      if (ch == text_file::end && fp_.error()) fail_read(fp_);
      break;
    }
    ++length;
    if (number.text.size() < kept) number.text.push_back(static_cast<char>(ch));
    // A malformed word is still read to its end, which fills its text for the message.
    if (!well_formed) continue;
    if ((ch == '+' || ch == '-') && length == 1) {
      negative = ch == '-';
    } else if (ch >= '0' && ch <= '9') {
      digits = true;
      // The negative side reaches one further: 9223372036854775808 against 9223372036854775807.
      const unsigned long long limit =
          negative ? 0ULL - static_cast<unsigned long long>(LLONG_MIN) : LLONG_MAX;
      const auto digit = static_cast<unsigned>(ch - '0');
      // Tested before multiplying. With limit 9223372036854775807 and magnitude
      // 922337203685477580, digit 7 is accepted and gives the limit exactly; digit 8 overflows.
      // Once clamped, the magnitude fails this test at each further digit and stays at the limit.
      if (magnitude > (limit - digit) / 10) {
        number.overflow = true;
        magnitude = limit;
      } else {
        magnitude = magnitude * 10 + digit;
      }
    } else {
      well_formed = false;
    }
  }
  if (!well_formed || !digits) fail(line_, "numero atteso al posto di " + quoted(number.text));
  // As the readers of the other layouts: a number is at most
  // text_file::longest_number characters.
  if (length > text_file::longest_number) fail(line_, "numero troppo lungo");
  // Negated while unsigned, because the magnitude of LLONG_MIN does not fit in a long long.
  number.value =
      negative ? static_cast<long long>(0ULL - magnitude) : static_cast<long long>(magnitude);
  return number;
}

// Needs nodes_ from read_problem; while that is 0 every id is refused. Overflow needs no test of
// its own, since a clamped value lies outside 1..nodes_. With 5 nodes, "5" gives index 4 and "6"
// is an error.
int dimacs_reader::read_node_id(const char* what) {
  dimacs_number id = read_number(what);
  if (id.value < 1 || id.value > nodes_) {
    fail(line_,
         "nodo " + quoted(id.text) + " non valido, i nodi vanno da 1 a " + std::to_string(nodes_));
  }
  return static_cast<int>(id.value - 1);
}

bool dimacs_reader::read_problem(long long max_nodes) {
  for (;;) {
    std::string kind = read_kind();
    if (kind == "p") break;
    if (kind == "c" || (kind.empty() && peek() == '\n')) {
      skip_line();
    } else if (kind.empty()) {
      fail(fp_.line(), "il file finisce senza la riga p");
    } else if (kind == "n" || kind == "a") {
      fail(line_, "la riga p deve precedere le righe n e a");
    } else {
      fail(line_, "tipo di riga " + quoted(kind) + " sconosciuto, si attende c, p, n o a");
    }
  }
  problem_line_ = line_;
  skip_separators();
  if (at_line_end()) fail(line_, "la riga finisce dove si attende il tipo di problema");
  std::string type = read_word();
  if (type != "min") fail(line_, "problema " + quoted(type) + " non previsto, si attende \"min\"");
  dimacs_number nodes = read_number("il numero dei nodi");
  dimacs_number arcs = read_number("il numero degli archi");
  end_line();
  if (nodes.value < 1) fail(line_, "numero dei nodi " + quoted(nodes.text) + " minore di 1");
  if (arcs.value < 0) fail(line_, "numero degli archi " + quoted(arcs.text) + " minore di 0");
  if (nodes.value > max_nodes) return false;
  if (nodes.value > INT_MAX) {
    fail(line_, "numero dei nodi " + quoted(nodes.text) + " oltre il massimo di 2147483647");
  }
  nodes_ = static_cast<int>(nodes.value);
  arcs_ = arcs.value;
  return true;
}

// The line of node_'s supply kept; a node given twice ends the reading.
void dimacs_reader::note_supply_line() {
  line_number& seen = supply_line(node_.index);
  if (seen != 0) {
    fail(line_, "secondo flusso del nodo " + std::to_string(node_.index + 1) +
                    ", il primo alla riga " + std::to_string(seen));
  }
  seen = line_;
}

// The table by node grows to at most twice the n lines read, and 4096 more;
// a node beyond it waits in the map until the table reaches it.
line_number& dimacs_reader::supply_line(int index) {
  const auto k = static_cast<std::size_t>(index);
  ++supply_lines_read_;
  if (k < supply_line_.size()) return supply_line_[k];
  const std::size_t room = 2 * supply_lines_read_ + 4096;
  if (k >= room) return supply_line_beyond_[index];
  const std::size_t size =
      std::min({static_cast<std::size_t>(nodes_), room, std::max(k + 1, 2 * supply_line_.size())});
  supply_line_.resize(size, 0);
  for (auto it = supply_line_beyond_.begin(); it != supply_line_beyond_.end();) {
    if (static_cast<std::size_t>(it->first) < size) {
      supply_line_[static_cast<std::size_t>(it->first)] = it->second;
      it = supply_line_beyond_.erase(it);
    } else {
      ++it;
    }
  }
  return supply_line_[k];
}

namespace {

// A field of a line in the read buffer: an integer of at most 15 digits with
// its sign, after at least one separator, up to the next separator or line
// feed. Within 2^53, so that no range test of a caller refuses it.
struct short_field {
  const char* text;
  std::size_t size;
  long long value;
};

bool scan_field(const char*& p, const char* end, short_field& field) {
  if (p == end || !is_separator(*p)) return false;
  while (p != end && is_separator(*p)) ++p;
  field.text = p;
  const bool negative = p != end && *p == '-';
  if (p != end && (*p == '-' || *p == '+')) ++p;
  const char* const digits = p;
  long long magnitude = 0;
  for (; p != end && *p >= '0' && *p <= '9'; ++p) {
    if (p - digits == 15) return false;
    magnitude = magnitude * 10 + (*p - '0');
  }
  if (p == digits) return false;
  field.size = static_cast<std::size_t>(p - field.text);
  field.value = negative ? -magnitude : magnitude;
  return true;
}

void set_number(dimacs_number& number, const short_field& field) {
  number.value = field.value;
  number.overflow = false;
  number.text.assign(field.text, field.size);
}

}  // namespace

// The common lines of a large file, each read in one sweep of the read
// buffer: a comment, an n or an a line that stands there whole up to its
// line feed (a carriage return just before it taken too), starts with its
// kind and holds short integers whose line is not an error. Anything else,
// and a line cut by the end of the buffer, is left untaken for the reading
// by characters, which then gives its message.
dimacs_reader::fast dimacs_reader::read_fast() {
  const std::string_view rest = fp_.buffered();
  if (rest.size() < 2) return fast::none;
  const char* const begin = rest.data();
  const char* const end = begin + rest.size();
  const char kind = *begin;
  const line_number line = fp_.line();
  if (kind == 'c') {
    if (!is_separator(begin[1]) && begin[1] != '\n') return fast::none;
    const void* feed = std::memchr(begin, '\n', rest.size());
    if (feed == nullptr) return fast::none;
    const auto size = static_cast<std::size_t>(static_cast<const char*>(feed) - begin);
    // A 0x1A ends the file, where the reading by characters stops.
    if (std::memchr(begin, '\x1a', size) != nullptr) return fast::none;
    fp_.take_text(size + 1, 1, line);
    return fast::comment;
  }
  if (kind != 'a' && kind != 'n') return fast::none;
  const int count = kind == 'a' ? 5 : 2;
  short_field fields[5];
  const char* p = begin + 1;
  for (int k = 0; k < count; ++k) {
    if (!scan_field(p, end, fields[k])) return fast::none;
  }
  while (p != end && is_separator(*p)) ++p;
  // The line feed, or a carriage return and the line feed, as the reading by
  // characters drops every carriage return.
  if (p != end && *p == '\r') ++p;
  if (p == end || *p != '\n') return fast::none;
  const auto valid_node = [this](long long id) { return id >= 1 && id <= nodes_; };
  if (kind == 'a') {
    if (arcs_read_ == arcs_ || !valid_node(fields[0].value) || !valid_node(fields[1].value) ||
        (crossed_ == crossed_bounds::refused && fields[2].value > fields[3].value)) {
      return fast::none;
    }
    line_ = line;
    arc_.line = line;
    arc_.from = static_cast<int>(fields[0].value - 1);
    arc_.to = static_cast<int>(fields[1].value - 1);
    set_number(arc_.low, fields[2]);
    set_number(arc_.cap, fields[3]);
    set_number(arc_.cost, fields[4]);
    fp_.take_text(static_cast<std::size_t>(p + 1 - begin), 1, line);
    ++arcs_read_;
    return fast::arc;
  }
  if (!valid_node(fields[0].value)) return fast::none;
  line_ = line;
  node_.line = line;
  node_.index = static_cast<int>(fields[0].value - 1);
  set_number(node_.supply, fields[1]);
  fp_.take_text(static_cast<std::size_t>(p + 1 - begin), 1, line);
  note_supply_line();
  return fast::node;
}

dimacs_reader::item dimacs_reader::next() {
  for (;;) {
    switch (read_fast()) {
      case fast::none:
        break;
      case fast::comment:
        continue;
      case fast::node:
        return item::node;
      case fast::arc:
        return item::arc;
    }
    std::string kind = read_kind();
    if (kind == "c" || (kind.empty() && peek() == '\n')) {
      skip_line();
    } else if (kind.empty()) {
      if (arcs_read_ != arcs_) {
        fail(fp_.line(), "righe a nel file: " + std::to_string(arcs_read_) +
                             ", archi annunciati dalla riga p: " + std::to_string(arcs_));
      }
      return item::end;
    } else if (kind == "n") {
      node_.line = line_;
      node_.index = read_node_id("il nodo");
      node_.supply = read_number("il flusso del nodo");
      end_line();
      note_supply_line();
      return item::node;
    } else if (kind == "a") {
      if (arcs_read_ == arcs_) {
        fail(line_,
             "righe a oltre gli archi annunciati dalla riga p (" + std::to_string(arcs_) + ")");
      }
      arc_.line = line_;
      arc_.from = read_node_id("l'origine dell'arco");
      arc_.to = read_node_id("la destinazione dell'arco");
      arc_.low = read_number("il limite inferiore dell'arco");
      arc_.cap = read_number("la portata dell'arco");
      arc_.cost = read_number("il costo dell'arco");
      end_line();
      if (crossed_ == crossed_bounds::refused && arc_.low.value > arc_.cap.value) {
        fail(line_, "limite inferiore " + quoted(arc_.low.text) + " sopra la portata " +
                        quoted(arc_.cap.text));
      }
      ++arcs_read_;
      return item::arc;
    } else if (kind == "p") {
      fail(line_, "seconda riga p, la prima alla riga " + std::to_string(problem_line_));
    } else {
      fail(line_, "tipo di riga " + quoted(kind) + " sconosciuto, si attende c, p, n o a");
    }
  }
}

}  // namespace formats
