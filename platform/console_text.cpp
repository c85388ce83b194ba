// Text console: the programs' text into the output buffer. The literal texts
// of the programs, written in code page 437, are converted to UTF-8 when the
// locale's character set is UTF-8, to a file or a pipe as to a terminal; on a
// terminal tabs are also written as blanks up to the next tab stop.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/console_state.h"
#include "platform/utf8.h"

namespace platform::console {

using namespace internal;

int internal::column = 1;
int internal::tab_width = widest_tab;

namespace {

// Unicode code points of the code page 437 bytes 0x80 to 0xFF.
constexpr std::uint16_t cp437_upper[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The UTF-8 form of a byte of code page 437's upper half, into out; gives
// its size.
constexpr std::size_t utf8_form(unsigned char byte, char* out) {
  const std::uint16_t cp = cp437_upper[byte - 0x80];
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  out[0] = static_cast<char>(0xE0 | (cp >> 12));
  out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[2] = static_cast<char>(0x80 | (cp & 0x3F));
  return 3;
}

// No byte of the upper half begins its own UTF-8 form: print_converted finds
// the converted bytes by that.
constexpr bool no_byte_begins_its_form() {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    char code[3] = {};
    utf8_form(static_cast<unsigned char>(byte), code);
    if (static_cast<unsigned char>(code[0]) == byte) return false;
  }
  return true;
}
static_assert(no_byte_begins_its_form());

void append_utf8(unsigned char byte) {
  char out[3];
  append(out, utf8_form(byte, out));
}

// Literal text to a file or a pipe in UTF-8: the runs of ASCII as they are,
// each byte of the upper half in its UTF-8 form.
void append_converted(const char* text, std::size_t size) {
  std::size_t start = 0;  // first byte not yet appended
  for (std::size_t i = 0; i < size; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) continue;
    append(text + start, i - start);
    append_utf8(byte);
    start = i + 1;
  }
  append(text + start, size - start);
}

// All text goes out here: to a file or pipe as it is, its literal text in
// UTF-8 when asked; prepared for a terminal.
inline void emit(const char* text, std::size_t size, bool literal) {
  if (out_mode == mode::stream) {
    if (literal && to_utf8) {
      append_converted(text, size);
    } else {
      append(text, size);
    }
  } else {
    append_terminal(text, size, literal);
  }
}

// The size of the well-formed UTF-8 character that begins at text (size
// bytes left): 2 to 4, or 0 when the bytes there form none (a lone byte of
// code page 437's upper half, overlong forms and surrogates included).
std::size_t utf8_character(const unsigned char* text, std::size_t size) {
  const utf8_sequence sequence = read_utf8(text, size);
  return sequence.whole() ? sequence.length : 0;
}

// A message of the program's with the words of the input in it, when the
// literal text goes out in UTF-8: every well-formed UTF-8 character goes out
// as it is (one column on a terminal), every other byte of the upper half is
// code page 437 and converted.
void emit_message(const char* text, std::size_t size) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  std::size_t start = 0;  // first byte not yet emitted
  for (std::size_t i = 0; i < size;) {
    if (bytes[i] < 0x80) {
      ++i;
      continue;
    }
    emit(text + start, i - start, false);
    const std::size_t length = utf8_character(bytes + i, size - i);
    if (length == 0) {
      emit(text + i, 1, true);
      ++i;
    } else {
      append(text + i, length);
      if (out_mode == mode::terminal) ++column;
      i += length;
    }
    start = i;
  }
  emit(text + start, size - start, false);
}

// A caller that asks for, or writes, more direct room than reserve_limit: a
// fault of the program, stopped before any byte is written out of place.
[[noreturn, gnu::cold]] void reserve_refused(std::size_t size) {
  leave_overlay();
  std::fprintf(stderr, "console: %zu byte di spazio diretto, oltre il limite di %zu.\n", size,
               reserve_limit);
  std::abort();
}

// --- print
//
// print hands its format and arguments to vsnprintf whole, so that every
// conversion takes its argument as C defines it, length modifiers, '*' and
// positions included. A conversion that vsnprintf should not take (an
// unknown conversion, %n, a format that ends inside one) first has its '%'
// doubled, so that it is written as it stands. With UTF-8 the format goes
// through vsnprintf twice when it holds literal text to convert: once as it
// is and once with that text in UTF-8 (see print_converted).

// The characters between a '%' and its conversion: flags, width, precision,
// argument positions and length modifiers.
bool inside_conversion(char ch) {
  return ch != '\0' && std::strchr("-+ #0'123456789.*$hlLqjzt", ch) != nullptr;
}

// The conversions that vsnprintf takes; %n, which would write into the
// caller's memory, is not one of them.
bool taken_conversion(char ch) {
  return ch != '\0' && std::strchr("diouxXfFeEgGaAcsp", ch) != nullptr;
}

// The conversion that begins at its '%', conversion: its size, up to and with
// its conversion character or up to the end of the format, and whether
// vsnprintf takes it. "%%" is one; a '%' after flags or a width is not.
struct conversion_extent {
  std::size_t size;
  bool taken;
};

conversion_extent measure_conversion(const char* conversion) {
  if (conversion[1] == '%') return {2, true};
  const char* p = conversion + 1;
  while (inside_conversion(*p)) ++p;
  if (*p == '\0') return {static_cast<std::size_t>(p - conversion), false};
  return {static_cast<std::size_t>(p + 1 - conversion), taken_conversion(*p)};
}

// True when fmt holds a conversion that vsnprintf should not take.
bool has_escapes(const char* fmt) {
  for (const char* p = std::strchr(fmt, '%'); p != nullptr; p = std::strchr(p, '%')) {
    conversion_extent conversion = measure_conversion(p);
    if (!conversion.taken) return true;
    p += conversion.size;
  }
  return false;
}

// True when fmt holds a byte of code page 437's upper half.
bool has_upper_half(const char* fmt) {
  for (const char* p = fmt; *p != '\0'; ++p) {
    if (static_cast<unsigned char>(*p) >= 0x80) return true;
  }
  return false;
}

// fmt with every '%' of each conversion that vsnprintf should not take
// doubled, and with utf8 every byte of code page 437's upper half in its
// literal text in UTF-8 (a conversion's own bytes stay as they are).
std::string prepared_format(const char* fmt, bool utf8) {
  std::string out;
  for (const char* p = fmt; *p != '\0';) {
    const auto byte = static_cast<unsigned char>(*p);
    if (byte == '%') {
      conversion_extent conversion = measure_conversion(p);
      if (conversion.taken) {
        out.append(p, conversion.size);
      } else {
        // Its '%' and a '%' that ends it, both doubled.
        for (std::size_t i = 0; i < conversion.size; ++i) {
          if (p[i] == '%') out += '%';
          out += p[i];
        }
      }
      p += conversion.size;
    } else if (byte >= 0x80 && utf8) {
      char code[3];
      out.append(code, utf8_form(byte, code));
      ++p;
    } else {
      out += *p++;
    }
  }
  return out;
}

// What fmt gives with args: in room (size bytes, the terminating null
// included) when it fits there, else in spill. Empty when vsnprintf fails.
std::string_view format_text(char* room, std::size_t size, std::string& spill, const char* fmt,
                             va_list args) {
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(room, size, fmt, copy);
  va_end(copy);
  if (n < 0) return {};
  const auto length = static_cast<std::size_t>(n);
  if (length < size) return {room, length};
  spill.resize(length);
  va_copy(copy, args);
  std::vsnprintf(spill.data(), length + 1, fmt, copy);
  va_end(copy);
  return spill;
}

// A file or a pipe: the bytes formatted straight into the output buffer when
// they fit in what is left of it, else apart and appended.
void print_stream(const char* fmt, va_list args) {
  if (detail::out_dead) return;
  const std::size_t room = detail::out_size - detail::out_used;
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(detail::out_buffer + detail::out_used, room, fmt, copy);
  va_end(copy);
  if (n < 0) return;
  if (static_cast<std::size_t>(n) < room) {
    detail::out_used += static_cast<std::size_t>(n);
    return;
  }
  std::string spill;
  std::string_view text = format_text(nullptr, 0, spill, fmt, args);
  append(text.data(), text.size());
}

// A terminal, or a file or pipe whose text goes out in UTF-8, with fmt the
// format as the program wrote it and ready the same as vsnprintf takes it.
// Tabs and columns count every byte that vsnprintf gave, but only the
// format's own text is converted, not what its conversions insert. The text
// formatted as it is and the text formatted from the converted format differ
// only where a literal byte was converted, since no byte of the upper half
// begins its own UTF-8 form: the first byte that differs is such a byte, and
// its form is skipped in the converted text. Short texts need no memory of
// their own (the message for memory run out is printed too).
void print_converted(const char* fmt, const char* ready, va_list args) {
  char room[512];
  std::string spill;
  std::string_view text = format_text(room, sizeof room, spill, ready, args);
  if (!to_utf8 || !has_upper_half(fmt)) {
    emit(text.data(), text.size(), false);
    return;
  }
  const std::string converted_format = prepared_format(fmt, true);
  char converted_room[1024];
  std::string converted_spill;
  std::string_view converted = format_text(converted_room, sizeof converted_room, converted_spill,
                                           converted_format.c_str(), args);
  std::size_t start = 0;  // first byte of text not yet appended
  std::size_t at = 0;     // the same place in converted
  for (std::size_t i = 0; i < text.size(); ++i, ++at) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80 || (at < converted.size() && text[i] == converted[at])) continue;
    emit(text.data() + start, i - start, false);
    emit(text.data() + i, 1, true);
    char code[3];
    at += utf8_form(byte, code) - 1;
    start = i + 1;
  }
  emit(text.data() + start, text.size() - start, false);
}

// The format of print as vsnprintf takes it: a conversion that vsnprintf
// should not take is written as it stands (escaped holds the copy).
const char* ready_format(const char* fmt, std::string& escaped) {
  if (!has_escapes(fmt)) return fmt;
  escaped = prepared_format(fmt, false);
  return escaped.c_str();
}

}  // namespace

// Text on a terminal: a tab writes blanks up to the next tab stop, so that a
// block printed over another leaves nothing of the old one's wider values;
// the program's literal text (literal) is converted to UTF-8 when asked.
void internal::append_terminal(const char* text, std::size_t size, bool literal) {
  static const char blanks[widest_tab + 1] = "        ";
  std::size_t start = 0;  // first byte not yet appended
  for (std::size_t i = 0; i < size; ++i) {
    auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\t') {
      append(text + start, i - start);
      int fill = tab_width - (column - 1) % tab_width;
      append(blanks, static_cast<std::size_t>(fill));
      column += fill;
      start = i + 1;
    } else if (byte == '\n' || byte == '\r') {
      column = 1;
    } else if (byte >= 0x80 && literal && to_utf8) {
      append(text + start, i - start);
      append_utf8(byte);
      ++column;
      start = i + 1;
    } else {
      ++column;
    }
  }
  append(text + start, size - start);
}

void set_tab_width(int width) {
  tab_width = width < 1 ? 1 : width > widest_tab ? widest_tab : width;
}

void put_text(std::string_view text) {
  emit(text.data(), text.size(), true);
  mark_whole();
}

void put_raw(std::string_view bytes) {
  emit(bytes.data(), bytes.size(), false);
  mark_whole();
}

void put_char(char ch) {
  if (out_mode == mode::stream) {
    if (detail::out_dead) return;
    if (to_utf8 && static_cast<unsigned char>(ch) >= 0x80) {
      append_utf8(static_cast<unsigned char>(ch));
    } else {
      append_char(ch);
    }
  } else {
    append_terminal(&ch, 1, true);
  }
}

void put_int(long value) {
  char digits[24];
  char* end = digits + sizeof digits;
  char* p = end;
  unsigned long magnitude =
      value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--p = '-';
  emit(p, static_cast<std::size_t>(end - p), false);
}

void print(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string escaped;
  const char* ready = ready_format(fmt, escaped);
  // The straight way for a file or a pipe whose text needs no conversion.
  if (out_mode == mode::stream && !(to_utf8 && has_upper_half(fmt))) {
    print_stream(ready, args);
  } else {
    print_converted(fmt, ready, args);
  }
  va_end(args);
  mark_whole();
}

void print_mixed(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string escaped;
  const char* ready = ready_format(fmt, escaped);
  if (!to_utf8) {
    if (out_mode == mode::stream) {
      print_stream(ready, args);
    } else {
      print_converted(fmt, ready, args);
    }
  } else {
    char room[512];
    std::string spill;
    std::string_view text = format_text(room, sizeof room, spill, ready, args);
    emit_message(text.data(), text.size());
  }
  va_end(args);
  mark_whole();
}

char* detail::reserve_slow(std::size_t size) {
  if (size > reserve_limit) [[unlikely]]
    reserve_refused(size);
  if (out_used + size > out_size) make_room();
  return out_buffer + out_used;
}

void detail::commit_slow(char* end) {
  if (out_dead) return;
  auto size = static_cast<std::size_t>(end - (out_buffer + out_used));
  if (size > reserve_limit) [[unlikely]]
    reserve_refused(size);
  if (out_mode == mode::stream) {
    out_used += size;
  } else {
    // On a terminal the raw bytes still need their tabs expanded.
    char raw[reserve_limit];
    std::memcpy(raw, out_buffer + out_used, size);
    append_terminal(raw, size, false);
  }
  mark_whole();
}

}  // namespace platform::console
