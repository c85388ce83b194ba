// Text console: the programs' text into the output buffer. On a terminal the
// literal texts of the programs, written in code page 437, are converted to
// UTF-8 when the locale asks for it, and tabs are written as blanks up to the
// next tab stop; a file or a pipe gets every byte as it is.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/console_state.h"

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

void append_utf8(std::uint16_t cp) {
  char out[3];
  std::size_t n;
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    n = 2;
  } else {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    n = 3;
  }
  append(out, n);
}

// All text goes out here: as it is to a file or pipe, prepared for a terminal.
inline void emit(const char* text, std::size_t size, bool literal) {
  if (out_mode == mode::stream) {
    append(text, size);
  } else {
    append_terminal(text, size, literal);
  }
}

// A caller that asks for, or writes, more direct room than reserve_limit: a
// fault of the program, stopped before any byte is written out of place.
[[noreturn, gnu::cold]] void reserve_refused(std::size_t size) {
  leave_overlay();
  std::fprintf(stderr, "console: %zu byte di spazio diretto, oltre il limite di %zu.\n", size,
               reserve_limit);
  std::abort();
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
      append_utf8(cp437_upper[byte - 0x80]);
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
    if (!detail::out_dead) append_char(ch);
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
  const char* run = fmt;  // start of the literal text not yet written
  const char* p = fmt;
  while (*p != '\0') {
    if (*p != '%') {
      ++p;
      continue;
    }
    emit(run, static_cast<std::size_t>(p - run), true);
    if (p[1] == '%') {
      emit("%", 1, true);
      p += 2;
      run = p;
      continue;
    }
    // Copy one conversion: flags, width, precision, length.
    const char* start = p;
    char conversion[32];
    std::size_t n = 0;
    conversion[n++] = *p++;
    while (*p != '\0' && std::strchr("-+ #0123456789.*hlLqjzt", *p) != nullptr && n < 28) {
      conversion[n++] = *p++;
    }
    char conv = *p;
    if (conv == '\0') {
      // The format ends inside the conversion: written as it stands.
      run = start;
      break;
    }
    conversion[n++] = *p++;
    conversion[n] = '\0';
    run = p;
    // Arguments for '*' come first.
    int stars[2] = {0, 0};
    int star_count = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (conversion[i] == '*' && star_count < 2) stars[star_count++] = va_arg(args, int);
    }
    bool is_long =
        std::strstr(conversion, "l") != nullptr && std::strstr(conversion, "ll") == nullptr;
    bool is_long_long = std::strstr(conversion, "ll") != nullptr;
    bool is_long_double = std::strchr(conversion, 'L') != nullptr;
    std::string text;
    auto format = [&](auto value) {
      char small[128];
      int len;
      if (star_count == 2) {
        len = std::snprintf(small, sizeof small, conversion, stars[0], stars[1], value);
      } else if (star_count == 1) {
        len = std::snprintf(small, sizeof small, conversion, stars[0], value);
      } else {
        len = std::snprintf(small, sizeof small, conversion, value);
      }
      if (len < 0) return;
      if (static_cast<std::size_t>(len) < sizeof small) {
        text.assign(small, static_cast<std::size_t>(len));
        return;
      }
      text.resize(static_cast<std::size_t>(len) + 1);
      if (star_count == 2) {
        std::snprintf(text.data(), text.size(), conversion, stars[0], stars[1], value);
      } else if (star_count == 1) {
        std::snprintf(text.data(), text.size(), conversion, stars[0], value);
      } else {
        std::snprintf(text.data(), text.size(), conversion, value);
      }
      text.resize(static_cast<std::size_t>(len));
    };
    switch (conv) {
      case 'd':
      case 'i':
        if (is_long_long) format(va_arg(args, long long));
        else if (is_long) format(va_arg(args, long));
        else format(va_arg(args, int));
        break;
      case 'u':
      case 'x':
      case 'X':
      case 'o':
        if (is_long_long) format(va_arg(args, unsigned long long));
        else if (is_long) format(va_arg(args, unsigned long));
        else format(va_arg(args, unsigned int));
        break;
      case 'c':
        format(va_arg(args, int));
        break;
      case 's':
        format(va_arg(args, const char*));
        break;
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case 'g':
      case 'G':
      case 'a':
      case 'A':
        if (is_long_double) format(va_arg(args, long double));
        else format(va_arg(args, double));
        break;
      default:
        // Not a conversion the programs use: written as it stands.
        text.assign(conversion, n);
        break;
    }
    // Converted values are ASCII, and %s inserts outside text as it is.
    emit(text.data(), text.size(), false);
  }
  emit(run, static_cast<std::size_t>(p - run), true);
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
