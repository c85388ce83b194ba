// The tokens of flow's own graph layout (the numeric layout), shared by the
// dense method's two passes and by the network method's one: numbers read as
// "%lf" reads them, each followed by the skip of spaces, tabs and line feeds,
// and node numbers truncated toward zero. Text the model cannot hold throws a
// platform::file_error with its line; what names the missing item for the
// message and is only called then.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/file_error.h"
#include "platform/text_file.h"

namespace formats {

// One number as read, with where it stood, for the range tests of the caller.
struct graph_item {
  double value;
  platform::line_number line;  // line of the number
  const std::string& token;    // its text (the file's, until the next scan)
};

// "%lf" and the skip after it; a number that is not finite is an error.
graph_item read_item(platform::text_file& fp, const std::function<std::string()>& what);

// A node number of an arc record: its index (number - 1), at least 0 and
// below 2^31 - 1.
std::int32_t read_endpoint(platform::text_file& fp, const std::function<std::string()>& what);

// Skips the white space in front of a record; false when only white space is
// left, so that no record is begun there.
bool record_follows(platform::text_file& fp);

// The names of the items for the messages: "il flusso del nodo 3",
// "l'origine dell'arco 7", ...
std::string supply_item(long long node);
std::string arc_item(const char* what, long long arc);

}  // namespace formats
