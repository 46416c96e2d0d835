// Encoding utilities for UTF-8, XML escaping, percent encoding and base64.
#include "platform/encoding_utilities.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/diagnostics.h"

namespace {

// Put in place of each rejected byte or unpaired surrogate: one unit in UTF-16, and in UTF-8 the
// three bytes of kReplacementUtf8.
constexpr char32_t kReplacementCharacter = 0xFFFD;
const char kReplacementUtf8[] = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence of two or more bytes that starts at
// text[i] by the usual well-formedness table, or 0 when none starts there. Never reads beyond
// size.
std::size_t MultiByteSequenceLength(const unsigned char* text, std::size_t size, std::size_t i) {
  const unsigned char lead = text[i];
  std::size_t length = 0;
  // Most leads accept any continuation byte 80..BF as the second byte; the special leads below
  // narrow that range to shut out overlong forms (E0, F0), encoded surrogates (ED) and values
  // above U+10FFFF (F4).
  unsigned char second_low = 0x80;
  unsigned char second_high = 0xBF;
  // C0 and C1 could only give overlong two-byte forms, so two-byte leads start at C2.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead == 0xE0) {
    length = 3;
    second_low = 0xA0;
  } else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) {
    length = 3;
  } else if (lead == 0xED) {
    length = 3;
    second_high = 0x9F;
  } else if (lead == 0xF0) {
    length = 4;
    second_low = 0x90;
  } else if (lead >= 0xF1 && lead <= 0xF3) {
    length = 4;
  } else if (lead == 0xF4) {
    length = 4;
    second_high = 0x8F;
  } else {
    return 0;
  }
  // Checked before any read past the lead, so a sequence cut short by the end gives 0 instead of a
  // read out of range; e.g. C3 as the last byte has size - i = 1 < 2. Callers keep i < size, so
  // the subtraction cannot wrap.
  if (size - i < length) {
    return 0;
  }
  if (text[i + 1] < second_low || text[i + 1] > second_high) {
    return 0;
  }
  // Only the second byte has a narrowed range; the third and fourth just have to be continuation
  // bytes.
  for (std::size_t k = 2; k < length; ++k) {
    if (text[i + k] < 0x80 || text[i + k] > 0xBF) {
      return 0;
    }
  }
  return length;
}

// Takes the payload bits of a sequence MultiByteSequenceLength has already accepted, so length is
// 2, 3 or 4; e.g. C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
char32_t DecodeSequence(const unsigned char* bytes, std::size_t length) {
  switch (length) {
    case 2:
      return (static_cast<char32_t>(bytes[0] & 0x1F) << 6) | (bytes[1] & 0x3F);
    case 3:
      return (static_cast<char32_t>(bytes[0] & 0x0F) << 12) |
             (static_cast<char32_t>(bytes[1] & 0x3F) << 6) | (bytes[2] & 0x3F);
    default:
      return (static_cast<char32_t>(bytes[0] & 0x07) << 18) |
             (static_cast<char32_t>(bytes[1] & 0x3F) << 12) |
             (static_cast<char32_t>(bytes[2] & 0x3F) << 6) | (bytes[3] & 0x3F);
  }
}

void AppendUtf16(std::wstring& out, char32_t code_point) {
  // From U+10000 on, 0x10000 is subtracted and the 20 remaining bits are split into a pair; e.g.
  // U+1F600 leaves 0xF600, whose top ten bits 0x3D give D83D and whose low ten bits 0x200 give
  // DE00.
  if (code_point >= 0x10000) {
    code_point -= 0x10000;
    out += static_cast<wchar_t>(0xD800 + (code_point >> 10));
    out += static_cast<wchar_t>(0xDC00 + (code_point & 0x3FF));
  } else {
    out += static_cast<wchar_t>(code_point);
  }
}

// Writes the shortest form of the value; the callers here pass only BMP non-surrogates, decoded
// pairs or U+FFFD, so at most four bytes come out.
void AppendUtf8(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

// Shared by Utf8ToWide and TryUtf8ToWide: converts all of text (zero bytes
// included); returns false when any byte had to be replaced.
bool ConvertUtf8ToWide(const std::string& text, std::wstring* out) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  bool valid = true;
  out->clear();
  // One unit per byte is always enough: a sequence of n bytes gives at most n units, and a
  // replaced byte gives one.
  out->reserve(size);
  std::size_t i = 0;
  while (i < size) {
    // ASCII bytes, 00 and 7F included, are copied as one unit each without consulting the table.
    if (bytes[i] < 0x80) {
      *out += static_cast<wchar_t>(bytes[i]);
      ++i;
      continue;
    }
    const std::size_t length = MultiByteSequenceLength(bytes, size, i);
    // Only the rejected lead is replaced and the scan moves one byte on, so the bytes after it are
    // examined again on their own; e.g. C3 41 gives U+FFFD then 'A'.
    if (length == 0) {
      AppendUtf16(*out, kReplacementCharacter);
      valid = false;
      ++i;
      continue;
    }
    AppendUtf16(*out, DecodeSequence(bytes + i, length));
    i += length;
  }
  return valid;
}

bool ConvertWideToUtf8(const std::wstring& text, std::string* out) {
  bool valid = true;
  out->clear();
  out->reserve(text.size());
  const std::size_t size = text.size();
  for (std::size_t i = 0; i < size; ++i) {
    // Through char16_t so the unit is taken as its unsigned 16-bit value.
    const char32_t unit = static_cast<char16_t>(text[i]);
    // A high surrogate pairs only with a low one directly after it; i + 1 < size keeps the
    // look-ahead inside the text, and ++i skips the consumed low half. E.g. D83D DE00 gives
    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < size) {
      const char32_t next = static_cast<char16_t>(text[i + 1]);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        AppendUtf8(*out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
        ++i;
        continue;
      }
    }
    // Whatever still lies in the surrogate range here is unpaired: a low surrogate first, or a
    // high one not followed by a low one.
    if (unit >= 0xD800 && unit <= 0xDFFF) {
      AppendUtf8(*out, kReplacementCharacter);
      valid = false;
      continue;
    }
    AppendUtf8(*out, unit);
  }
  return valid;
}

// The index of the first byte from i on that SanitizeUtf8 does not keep as it
// is (a zero byte or one it replaces), or size.
std::size_t SanitizedUtf8Length(const unsigned char* bytes, std::size_t size, std::size_t i) {
  // Stops at a zero byte, at any byte that is neither tab, line feed, carriage return or 20..7E
  // nor the start of a valid multi-byte sequence, or at size; the word loop only skips ahead, and
  // the first byte it will not skip goes to the single-byte checks.
  while (i < size) {
    // Most of a text is printable ASCII: eight bytes at a time while every
    // one of them lies in 0x20..0x7E.
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    std::uint64_t word = 0;
    while (size - i >= sizeof word) {
      // memcpy reads eight bytes at any alignment; byte order in the word does not matter, because
      // only whether any flag is set is used and the byte checks below then find which byte it
      // was.
      std::memcpy(&word, bytes + i, sizeof word);
      // below is non-zero exactly when some byte is under 0x20; above is non-zero exactly when
      // some byte is 0x7F or more, since adding one carries a 7F into the high bit and an FF
      // already has it set.
      const std::uint64_t below = (word - kOnes * 0x20) & ~word & kHighBits;
      const std::uint64_t above = ((word + kOnes) | word) & kHighBits;
      if ((below | above) != 0) break;
      i += sizeof word;
    }
    if (i == size) break;
    const unsigned char c = bytes[i];
    // Tab, line feed and carriage return are the only control bytes kept; they end the word loop
    // but pass here one at a time.
    if (c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c <= 0x7E)) {
      ++i;
      continue;
    }
    // A byte under 0x80 reaching this point is zero or another control byte, 7F included, so it
    // ends the scan just as a rejected lead does.
    const std::size_t length = c >= 0x80 ? MultiByteSequenceLength(bytes, size, i) : 0;
    if (length == 0) break;
    i += length;
  }
  return i;
}

// Either letter case is accepted; -1 for anything else lets PercentDecode keep a malformed escape
// as it is.
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  return -1;
}

constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// 256-entry table: the alphabet's characters give their values, every other
// byte 0.
struct Base64DecodeTable {
  unsigned char value[256];
  // value() zero-fills the table first, so '=', a space or any other byte outside the alphabet
  // decodes as 0 rather than being rejected.
  constexpr Base64DecodeTable() : value() {
    for (int i = 0; i < 64; ++i) {
      value[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<unsigned char>(i);
    }
  }
};
constexpr Base64DecodeTable kBase64DecodeTable;

unsigned int Base64Value(char c) {
  return kBase64DecodeTable.value[static_cast<unsigned char>(c)];
}

}  // namespace

// The validity flag is dropped: invalid bytes are already U+FFFD in the result.
std::wstring Utf8ToWide(const std::string& text) {
  std::wstring result;
  ConvertUtf8ToWide(text, &result);
  return result;
}

std::string WideToUtf8(const std::wstring& text) {
  std::string result;
  ConvertWideToUtf8(text, &result);
  return result;
}

bool TryUtf8ToWide(const std::string& text, std::wstring* out) {
  // The conversion runs to the end before reporting, so the partly replaced result is cleared and
  // a failure always leaves *out empty.
  if (!ConvertUtf8ToWide(text, out)) {
    out->clear();
    return false;
  }
  return true;
}

bool TryWideToUtf8(const std::wstring& text, std::string* out) {
  if (!ConvertWideToUtf8(text, out)) {
    out->clear();
    return false;
  }
  return true;
}

bool IsValidUtf8(const std::string& text) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    const unsigned char c = bytes[i];
    // A zero byte ends the check with true; nothing after it is examined.
    if (c == 0) {
      return true;
    }
    // Only 01..7E pass as single bytes; 7F falls to MultiByteSequenceLength, which has no case for
    // it, so it is invalid here although Utf8ToWide copies it.
    if (c <= 0x7E) {
      ++i;
      continue;
    }
    const std::size_t length = MultiByteSequenceLength(bytes, size, i);
    if (length == 0) {
      return false;
    }
    i += length;
  }
  return true;
}

std::string SanitizeUtf8(std::string text) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  // Made only once a byte has to be replaced; bytes kept as they are go over
  // a run at a time.
  std::string result;
  // run is where the bytes not yet appended to result begin; it stays 0 until the first
  // replacement, which tells the end whether result was used at all.
  std::size_t run = 0;
  std::size_t i = SanitizedUtf8Length(bytes, size, 0);
  // Each pass handles one byte to replace until a zero byte or the end; e.g. "a", 7F, "b": i = 1,
  // result gets "a" and EF BF BD, run becomes 2, the next scan reaches 3 and "b" is appended after
  // the loop.
  while (i < size && bytes[i] != 0) {
    // size + 2 covers the first replacement, which turns one byte into three; later ones let
    // result grow.
    if (run == 0) result.reserve(size + 2);
    result.append(text, run, i - run);
    result += kReplacementUtf8;
    run = ++i;
    i = SanitizedUtf8Length(bytes, size, i);
  }
  if (run == 0) {
    // Nothing replaced: the moved-in text is cut at its first zero byte, if any, and returned
    // without a copy.
    text.resize(i);
    return text;
  }
  result.append(text, run, i - run);
  return result;
}

bool IsSanitizedUtf8(std::string_view text) {
  // Reaching the end is required, so an embedded zero byte alone makes this false.
  return SanitizedUtf8Length(reinterpret_cast<const unsigned char*>(text.data()), text.size(), 0) == text.size();
}

std::string XmlEscape(const std::string& text) {
  std::string result;
  AppendXmlEscaped(result, text);
  return result;
}

void AppendXmlEscaped(std::string& out, const std::string& text) {
  // plain is the start of the stretch not yet written; each stretch between special characters
  // goes out in one append, and default leaves the apostrophe and every other byte inside it.
  std::size_t plain = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char* entity = nullptr;
    switch (text[i]) {
      case '&': entity = "&amp;"; break;
      case '<': entity = "&lt;"; break;
      case '>': entity = "&gt;"; break;
      case '"': entity = "&quot;"; break;
      default: continue;
    }
    out.append(text, plain, i - plain);
    out += entity;
    plain = i + 1;
  }
  out.append(text, plain, std::string::npos);
}

std::string PercentEncode(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string result;
  // At worst every byte becomes three characters.
  result.reserve(text.size() * 3);
  for (const char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    // Only ASCII letters and digits stay; even '-', '.', '_' and '~' are encoded. The test is on
    // the unsigned byte, so FF becomes %FF.
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      result += ch;
    } else {
      result += '%';
      result += kHex[c >> 4];
      result += kHex[c & 0x0F];
    }
  }
  return result;
}

std::string PercentDecode(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  std::size_t i = 0;
  // Runs only while three characters remain, so text[i + 2] stays in range; a '%' in the last two
  // places is copied by the final append, e.g. "ab%4" stays as it is.
  while (text.size() - i >= 3) {
    if (text[i] == '%') {
      const int high = HexDigitValue(text[i + 1]);
      const int low = HexDigitValue(text[i + 2]);
      // A '%' without two hex digits after it is copied alone and scanning resumes at the next
      // character, so "%%41" gives "%A".
      if (high >= 0 && low >= 0) {
        result += static_cast<char>(high * 16 + low);
        i += 3;
        continue;
      }
    }
    result += text[i];
    ++i;
  }
  result.append(text, i, std::string::npos);
  return result;
}

char* Base64Encode(const void* bytes, int length, int* out_length) {
  // Zeroed first, so every failure return leaves it 0.
  if (out_length) {
    *out_length = 0;
  }
  // Text length in 64-bit arithmetic: 4 characters per started group of 3.
  const std::int64_t text_length =
      length < 0 ? -1 : (static_cast<std::int64_t>(length) + 2) / 3 * 4;
  char* text = nullptr;
  // Refuses a negative length, a text that would not fit below INT_MAX, and null bytes with a
  // non-zero length, all on the path of a failed malloc; e.g. length 0x7FFFFFFF gives (2147483647
  // + 2) / 3 * 4 = 2863311532. The + 1 is the terminating zero.
  if (text_length >= 0 && text_length < INT_MAX && (bytes != nullptr || length == 0)) {
    text = static_cast<char*>(std::malloc(static_cast<std::size_t>(text_length) + 1));
  }
  if (text == nullptr) {
    LogLine("ERROR: base64 could not allocate enough memory.");
    LogLine("I must stop because I could not get enough");
    return nullptr;
  }
  const unsigned char* in = static_cast<const unsigned char*>(bytes);
  char* out = text;
  int i = 0;
  // Writing length - i >= 3 keeps i + 3 from being computed; each group of three bytes gives four
  // six-bit indexes, high bits first, e.g. 66 6F 6F gives 25, 38, 61, 47, that is "Zm9v".
  for (; length - i >= 3; i += 3) {
    const unsigned int group = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
    *out++ = kBase64Alphabet[(group >> 18) & 0x3F];
    *out++ = kBase64Alphabet[(group >> 12) & 0x3F];
    *out++ = kBase64Alphabet[(group >> 6) & 0x3F];
    *out++ = kBase64Alphabet[group & 0x3F];
  }
  // One leftover byte gives two characters and "==", two give three and "="; the missing low bytes
  // count as zero, e.g. FF gives 0xFF0000, hence '/' and 'w'.
  if (length - i == 1) {
    const unsigned int group = in[i] << 16;
    *out++ = kBase64Alphabet[(group >> 18) & 0x3F];
    *out++ = kBase64Alphabet[(group >> 12) & 0x3F];
    *out++ = '=';
    *out++ = '=';
  } else if (length - i == 2) {
    const unsigned int group = (in[i] << 16) | (in[i + 1] << 8);
    *out++ = kBase64Alphabet[(group >> 18) & 0x3F];
    *out++ = kBase64Alphabet[(group >> 12) & 0x3F];
    *out++ = kBase64Alphabet[(group >> 6) & 0x3F];
    *out++ = '=';
  }
  *out = '\0';
  if (out_length) {
    *out_length = static_cast<int>(out - text);
  }
  return text;
}

unsigned char* Base64Decode(const char* text, int length, int* out_length) {
  if (out_length) {
    *out_length = 0;
  }
  if (text == nullptr || length < 2) {
    LogLine("ERROR: You passed an invalid base64 string (too short). You get NULL back.");
    return nullptr;
  }
  // Pad count as the decoder has always counted it: an "=" last, plus one second-to-last.
  int pad = 0;
  // At most two '=' count, and only in the last two places; one second-to-last counts even when
  // the last character is not '=', as in "QU=D".
  if (text[length - 1] == '=') {
    ++pad;
  }
  if (text[length - 2] == '=') {
    ++pad;
  }
  // Decode only the characters that are there: whole groups of four give three
  // bytes, a tail of three gives two, a tail of two gives one and a lone tail
  // character (6 bits) gives none. For well-formed text this equals the documented
  // 3 * length / 4 - pad; for malformed text it never overruns.
  const int characters = length - pad;
  // The pad count is taken off the end whatever those characters are: "QU=D" keeps "QU=", a tail
  // of three; "QUJDRQ=" keeps six characters, one group and a tail of two, giving 3 + 1 = 4 bytes.
  const int groups = characters / 4;
  const int tail = characters % 4;
  const int size = groups * 3 + (tail == 3 ? 2 : tail == 2 ? 1 : 0);
  // With nothing to decode a block of one byte is still returned, so "==" gives a block and
  // *out_length 0, not null.
  unsigned char* block = static_cast<unsigned char*>(std::malloc(size > 0 ? size : 1));
  if (block == nullptr) {
    LogLine("ERROR: unbase64 could not allocate enough memory.");
    LogLine("I must stop because I could not get enough");
    return nullptr;
  }
  unsigned char* out = block;
  const char* in = text;
  // groups * 4 + tail never exceeds length - pad, so neither this loop nor the tail reads past the
  // text.
  for (int g = 0; g < groups; ++g, in += 4) {
    const unsigned int group = (Base64Value(in[0]) << 18) | (Base64Value(in[1]) << 12) |
                               (Base64Value(in[2]) << 6) | Base64Value(in[3]);
    *out++ = static_cast<unsigned char>(group >> 16);
    *out++ = static_cast<unsigned char>(group >> 8);
    *out++ = static_cast<unsigned char>(group);
  }
  // A tail of three holds 18 bits, two whole bytes; a tail of two holds 12, one byte; a lone
  // character's 6 bits give none.
  if (tail == 3) {
    const unsigned int group =
        (Base64Value(in[0]) << 18) | (Base64Value(in[1]) << 12) | (Base64Value(in[2]) << 6);
    *out++ = static_cast<unsigned char>(group >> 16);
    *out++ = static_cast<unsigned char>(group >> 8);
  } else if (tail == 2) {
    const unsigned int group = (Base64Value(in[0]) << 18) | (Base64Value(in[1]) << 12);
    *out++ = static_cast<unsigned char>(group >> 16);
  }
  if (out_length) {
    *out_length = size;
  }
  return block;
}

namespace {

// The whole text decoded into a container of bytes; empty when the decoder
// gives nothing.
template <typename Container>
Container DecodeWholeText(const std::string& text) {
  // Longer texts are clamped, so only their first INT_MAX characters are decoded.
  const int length = text.size() > static_cast<std::size_t>(INT_MAX)
                         ? INT_MAX
                         : static_cast<int>(text.size());
  int size = 0;
  unsigned char* block = Base64Decode(text.c_str(), length, &size);
  if (block == nullptr) {
    return Container();
  }
  // The bytes are copied out before the malloc block is released with free.
  Container result(block, block + size);
  std::free(block);
  return result;
}

}  // namespace

std::string Base64EncodeToString(const void* bytes, std::size_t length) {
  // A size beyond INT_MAX does not fit Base64Encode's int length and gives empty without calling
  // it; an empty input also gives empty, so empty alone does not mean failure.
  if (length > static_cast<std::size_t>(INT_MAX)) return std::string();
  int textLength = 0;
  char* text = Base64Encode(bytes, static_cast<int>(length), &textLength);
  if (text == nullptr) return std::string();
  // Sized by textLength, leaving out the terminating zero.
  std::string result(text, static_cast<std::size_t>(textLength));
  std::free(text);
  return result;
}

std::string Base64EncodeToString(const std::string& bytes) {
  return Base64EncodeToString(bytes.data(), bytes.size());
}

std::string Base64DecodeToString(const std::string& text) {
  // A text under two characters gives empty after Base64Decode has printed its error line.
  return DecodeWholeText<std::string>(text);
}

std::vector<unsigned char> Base64DecodeToBytes(const std::string& text) {
  return DecodeWholeText<std::vector<unsigned char>>(text);
}
