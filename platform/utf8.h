// The well-formed UTF-8 sequences: what the console's messages pass through
// unchanged and what flow -j's strings keep.
#pragma once

#include <cstddef>

namespace platform {

struct utf8_sequence {
  std::size_t length = 0;  // what the lead byte announces, 2 to 4; 0: no lead byte
  std::size_t valid = 0;   // the bytes from the lead on that fit the sequence
  bool whole() const { return length != 0 && valid == length; }
};

// The multibyte sequence that begins at text (size bytes left, at least one,
// the first of them 0x80 or above). The ranges of the second byte rule out
// overlong forms, surrogates and code points beyond U+10FFFF; a sequence cut
// short by the end of the text is not whole.
inline utf8_sequence read_utf8(const unsigned char* text, std::size_t size) {
  const unsigned char lead = text[0];
  utf8_sequence s;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    s.length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    s.length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    s.length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return s;
  }
  s.valid = 1;
  while (s.valid < s.length && s.valid < size) {
    const unsigned char next = text[s.valid];
    if (s.valid == 1 ? next < low || next > high : next < 0x80 || next > 0xBF) break;
    ++s.valid;
  }
  return s;
}

}  // namespace platform
