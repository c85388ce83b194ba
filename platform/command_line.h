// The command line as the programs read it: options of one letter, before or
// after the operands, merged in one word or apart.
//
//   -r -p       two options
//   -rp         the same two, merged
//   -rpe0.01    a letter that takes a value takes the rest of the word...
//   -e 0.01     ...or, as the program's table says, the next word
//   --          ends the options: every word after it is an operand
//   -           an operand (the programs read it as standard input)
//   --x, -x     no option of the table: the scan yields it as unknown
//
// The words --help and --version before the first operand are yielded as
// requests (program_info.h answers them); after an operand they are operands
// like any other word, which the programs read as they always have, unless
// the table asks for requests there too.
#pragma once

#include <span>
#include <string>

namespace platform::command_line {

// What follows a letter of the table.
enum class value {
  none,                // a flag: the next letter of the word is another option
  attached,            // the rest of the word, maybe empty (-t4)
  attached_or_number,  // the rest of the word; when it is empty, the next word
                       // if the whole of it is a number, else the empty text
  attached_or_next,    // the rest of the word; when it is empty, the next word
                       // whatever it is, and missing when there is none
};

struct letter {
  char name;
  value takes = value::none;
};

// The options one program takes.
struct table {
  std::span<const letter> letters;
  // A word of a minus sign and a digit ("-1") is an operand, not an option.
  bool negative_numbers_are_operands = false;
  // --help and --version are requests after an operand too, not operands.
  bool requests_after_operands = false;
};

struct item {
  enum class kind {
    option,         // name, and text its value (nullptr for a flag)
    operand,        // text the word
    request,        // text "--help" or "--version"
    unknown,        // word the option: "-x" for a letter, also within "-rx";
                    // the whole word for one of two dashes ("--reverse")
    missing_value,  // name a letter whose value the line lacks
  };
  kind what = kind::operand;
  char name = 0;
  const char* text = nullptr;
  std::string word;
};

// Yields the words of argv[1] to argv[argc - 1] one item at a time, in order.
class scanner {
 public:
  scanner(int argc, char** argv, const table& options);

  // The next item; false when the line is over.
  bool next(item& out);

 private:
  const letter* find(char name) const;
  // The option of the letter at rest_, its value taken as the table says.
  void take_letter(item& out);

  int argc_;
  char** argv_;
  table options_;
  int k_ = 1;                   // the next word
  const char* rest_ = nullptr;  // letters still to read in the current word
  bool options_ended_ = false;  // "--" seen
  bool operand_seen_ = false;
};

// Whether the whole of text is one number, as strtod reads it.
bool is_number(const char* text);

}  // namespace platform::command_line
