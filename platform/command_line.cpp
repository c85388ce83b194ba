// The scan of the command line's words into options and operands.
#include "platform/command_line.h"

#include <cstdlib>
#include <cstring>

namespace platform::command_line {

// The end pointer stays at text when strtod converts nothing, so an empty word fails, and "4x"
// fails on the byte left over.
bool is_number(const char* text) {
  char* end = nullptr;
  std::strtod(text, &end);
  return end != text && *end == '\0';
}

scanner::scanner(int argc, char** argv, const table& options)
    : argc_(argc), argv_(argv), options_(options) {}

const letter* scanner::find(char name) const {
  for (const letter& l : options_.letters) {
    if (l.name == name) return &l;
  }
  return nullptr;
}

void scanner::take_letter(item& out) {
  // rest_ is either null or at a letter, never at the closing zero, so this read always yields a
  // letter.
  const char name = *rest_++;
  const letter* known = find(name);
  if (known == nullptr) {
    out = {item::kind::unknown, name, nullptr, std::string{'-', name}};
    // The rest of the word is dropped: with r a flag and x unknown, "-rxp" yields r, then "-x",
    // and p is never read.
    rest_ = nullptr;
    return;
  }
  out = {item::kind::option, name, nullptr, {}};
  if (known->takes == value::none) {
    if (*rest_ == '\0') rest_ = nullptr;
    return;
  }
  // A value takes what is left of the word, or the next word.
  const char* attached = rest_;
  rest_ = nullptr;
  out.text = attached;
  // With nothing attached, text already points at the word's closing zero, so it is the empty
  // string and not null.
  if (*attached != '\0' || known->takes == value::attached) return;
  const bool next_exists = k_ < argc_;
  if (known->takes == value::attached_or_number) {
    if (next_exists && is_number(argv_[k_])) out.text = argv_[k_++];
  } else if (next_exists) {
    // Even a word such as "--" or "-r" is consumed here as the value.
    out.text = argv_[k_++];
  } else {
    out.what = item::kind::missing_value;
    out.text = nullptr;
  }
}

bool scanner::next(item& out) {
  if (rest_ != nullptr) {
    take_letter(out);
    return true;
  }
  if (k_ >= argc_) return false;
  const char* word = argv_[k_++];
  const auto operand = [&] {
    operand_seen_ = true;
    out = {item::kind::operand, 0, word, {}};
    return true;
  };
  // Past this test the word has a byte after its minus sign, which take_letter relies on.
  if (options_ended_ || word[0] != '-' || word[1] == '\0') return operand();
  if (options_.negative_numbers_are_operands && word[1] >= '0' && word[1] <= '9') {
    return operand();
  }
  if (word[1] == '-') {
    if (word[2] == '\0') {
      options_ended_ = true;
      // The recursion goes one level at most, since options_ended_ now makes any further word an
      // operand.
      return next(out);
    }
    const bool request = std::strcmp(word, "--help") == 0 || std::strcmp(word, "--version") == 0;
    if (request && operand_seen_ && !options_.requests_after_operands) return operand();
    out = {request ? item::kind::request : item::kind::unknown, 0, request ? word : nullptr,
           request ? std::string() : std::string(word)};
    return true;
  }
  rest_ = word + 1;
  take_letter(out);
  return true;
}

}  // namespace platform::command_line
