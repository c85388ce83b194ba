// The tokens of flow's own graph layout (the numeric layout), shared by the
// dense method's two passes and by the network method's one: numbers read as
// "%lf" reads them, each followed by the skip of spaces, tabs and line feeds,
// and node numbers truncated toward zero. Text the model cannot hold throws a
// platform::file_error with its line; what names the missing item for the
// message and is only called then.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_error.h"
#include "platform/text_file.h"

namespace formats {

// What names an item in a message, worked out only when the message is made:
// any callable that gives a std::string, held by reference for one call (no
// copy, no allocation: a graph file has millions of items).
class item_name {
 public:
  template <typename Name>
  item_name(const Name& name)
      : name_(&name), make_([](const void* held) { return (*static_cast<const Name*>(held))(); }) {}
  std::string operator()() const { return make_(name_); }

 private:
  const void* name_;
  std::string (*make_)(const void*);
};

// One number as read, with where it stood, for the range tests of the caller.
struct graph_item {
  double value;
  platform::line_number line;  // line of the number
  const std::string& token;    // its text (the file's, until the next scan)
};

// "%lf" and the skip after it; a number that is not finite is an error.
graph_item read_item(platform::text_file& fp, const item_name& what);

// A node number of an arc record: its index (number - 1), at least 0 and
// below 2^31 - 1.
std::int32_t read_endpoint(platform::text_file& fp, const item_name& what);

// One arc record, "origin destination cost capacity", as read: where it
// begins, the endpoints' indexes (the numbers minus 1) and the two numbers
// with their texts (the capacity's is the file's token, until the next scan).
struct arc_record_text {
  platform::line_number line = 0;
  std::int32_t from = 0, to = 0;
  double cost = 0, capacity = 0;
  std::string cost_text;
  std::string_view capacity_text;
};

// What a layout's caller allows of its records: at most arcs of them, and,
// when nodes is not 0, endpoint indexes below nodes.
struct record_limits {
  long long arcs;
  std::int32_t nodes;
};

// Reads the record of arc number arc (from 0) when one follows (record_follows;
// false when none does): an error of its line when it is one more than
// limits allow, each endpoint as read_endpoint reads it (refused at the
// limit), the two numbers as read_item reads them.
bool read_arc_record(platform::text_file& fp, long long arc, const record_limits& limits,
                     arc_record_text& record);

// Skips the white space in front of a record; false when only white space is
// left, so that no record is begun there.
bool record_follows(platform::text_file& fp);

// The names of the items for the messages: "il flusso del nodo 3",
// "l'origine dell'arco 7", ...
std::string supply_item(long long node);
std::string arc_item(const char* what, long long arc);

}  // namespace formats
