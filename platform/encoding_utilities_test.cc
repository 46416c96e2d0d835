// Encoding tests: the documented examples, the RFC 4648 vectors, base64 that
// stays in bounds and conversions that never throw.
#include "platform/encoding_utilities.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::string Bytes(std::initializer_list<int> values) {
  std::string result;
  for (int v : values) {
    result += static_cast<char>(v);
  }
  return result;
}

// --- Utf8ToWide / WideToUtf8 ------------------------------------------------

TEST(EncodingUtilitiesTest, ConversionsRoundTripValidText) {
  struct Case {
    std::string utf8;
    std::wstring wide;
  };
  const Case cases[] = {
      {"", L""},
      {"plain", L"plain"},
      {"caf\xC3\xA9", L"caf\u00E9"},
      {"\xE2\x80\x9Cq\xE2\x80\x9D", L"\u201Cq\u201D"},
      {"\xEF\xBB\xBFx", L"\uFEFFx"},                             // BOM kept as a character
      {"\xF0\x9F\x98\x80", std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}},  // U+1F600
      {"\xF4\x8F\xBF\xBF", std::wstring{wchar_t(0xDBFF), wchar_t(0xDFFF)}},  // U+10FFFF
      {std::string("a\0b\x7F", 4), std::wstring(L"a\0b\x7F", 4)},          // NUL and DEL too
      {"C:/Users/\xE5\xA4\xAA\xE9\x83\x8E/Docs", L"C:/Users/\u592A\u90CE/Docs"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToWide(c.utf8), c.wide);
    EXPECT_EQ(WideToUtf8(c.wide), c.utf8);
    std::wstring wide;
    EXPECT_TRUE(TryUtf8ToWide(c.utf8, &wide));
    EXPECT_EQ(wide, c.wide);
    std::string utf8;
    EXPECT_TRUE(TryWideToUtf8(c.wide, &utf8));
    EXPECT_EQ(utf8, c.utf8);
  }
}

// Invalid input at the OS boundary gives U+FFFD, never an
// exception (the standard converter throws std::range_error).
TEST(EncodingUtilitiesTest, Utf8ToWideReplacesInvalidSequences) {
  struct Case {
    std::string utf8;
    std::wstring wide;
  };
  const Case cases[] = {
      {"a\x80z", L"a\uFFFDz"},                 // stray continuation byte
      {"\xC3", L"\uFFFD"},                     // cut short at the end
      {"\xC3" "A", L"\uFFFD" L"A"},            // bad following byte: 'A' re-examined
      {"\xC0\x80", L"\uFFFD\uFFFD"},           // overlong
      {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"}, // encoded surrogate
      {"\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xFF" "ok", L"\uFFFD" L"ok"},
  };
  for (const Case& c : cases) {
    std::wstring result;
    EXPECT_NO_THROW(result = Utf8ToWide(c.utf8));
    EXPECT_EQ(result, c.wide);
    std::wstring checked = L"stale";
    EXPECT_FALSE(TryUtf8ToWide(c.utf8, &checked));
    EXPECT_TRUE(checked.empty());
  }
}

TEST(EncodingUtilitiesTest, WideToUtf8ReplacesLoneSurrogates) {
  struct Case {
    std::wstring wide;
    std::string utf8;
  };
  const Case cases[] = {
      {std::wstring{wchar_t(0xD800)}, "\xEF\xBF\xBD"},
      {std::wstring{L'a', wchar_t(0xDC00), L'b'}, "a\xEF\xBF\xBD" "b"},
      {std::wstring{wchar_t(0xD83D), L'x'}, "\xEF\xBF\xBDx"},
      {std::wstring{wchar_t(0xDE00), wchar_t(0xD83D)}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    std::string result;
    EXPECT_NO_THROW(result = WideToUtf8(c.wide));
    EXPECT_EQ(result, c.utf8);
    std::string checked = "stale";
    EXPECT_FALSE(TryWideToUtf8(c.wide, &checked));
    EXPECT_TRUE(checked.empty());
  }
}

// --- IsValidUtf8 / SanitizeUtf8 ----------------------------------------------

TEST(EncodingUtilitiesTest, IsValidUtf8) {
  struct Case {
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {Bytes({0x01}), true},
      {Bytes({0x1F, 'a'}), true},
      {Bytes({0x7F}), false},
      {Bytes({0xC3, 0xA9}), true},
      {Bytes({0xC0, 0x80}), false},
      {Bytes({0xC1, 0xBF}), false},
      {Bytes({0xE0, 0x9F, 0x80}), false},
      {Bytes({0xE0, 0xA0, 0x80}), true},
      {Bytes({0xED, 0xA0, 0x80}), false},
      {Bytes({0xED, 0x9F, 0xBF}), true},
      {Bytes({0xEF, 0xBF, 0xBD}), true},
      {Bytes({0xF0, 0x8F, 0x80, 0x80}), false},
      {Bytes({0xF0, 0x90, 0x80, 0x80}), true},
      {Bytes({0xF4, 0x8F, 0xBF, 0xBF}), true},
      {Bytes({0xF4, 0x90, 0x80, 0x80}), false},
      {Bytes({0xF5, 0x80, 0x80, 0x80}), false},
      {Bytes({0xE2, 0x80}), false},  // cut short
      {Bytes({'o', 'k', 0x00, 0xFF, 0xC0}), true},  // zero byte ends the text
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidUtf8(c.text), c.valid) << testing::PrintToString(c.text);
  }
}

TEST(EncodingUtilitiesTest, SanitizeUtf8) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {Bytes({'a', 0x7F, 'b'}), "a\xEF\xBF\xBD" "b"},
      {Bytes({0xC3, 'A'}), "\xEF\xBF\xBD" "A"},
      {Bytes({'x', 0x0B, 'y'}), "x\xEF\xBF\xBDy"},
      {"\t\n\r", "\t\n\r"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {Bytes({'a', 0x00, 0xFF}), "a"},  // what follows the zero byte is dropped
      {Bytes({0xE2, 0x82}), "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {Bytes({0xF4, 0x90, 0x80, 0x80}), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    const std::string result = SanitizeUtf8(c.text);
    EXPECT_EQ(result, c.expected) << testing::PrintToString(c.text);
    EXPECT_TRUE(IsValidUtf8(result));
    EXPECT_EQ(IsSanitizedUtf8(c.text), c.text == c.expected) << testing::PrintToString(c.text);
  }
  // Within a longer text, at every place of an eight-byte group: a byte kept
  // as it is, replaced, or ending the text.
  for (std::size_t at = 0; at < 20; ++at) {
    const std::string around(20, 'a');
    for (const int b : {0x20, 0x7E, 0x09, 0x0A, 0x1F, 0x7F, 0x80, 0xFF}) {
      std::string text = around;
      text[at] = static_cast<char>(b);
      std::string expected = around;
      if (b == 0x20 || b == 0x7E || b == 0x09 || b == 0x0A) {
        expected[at] = static_cast<char>(b);
      } else {
        expected.replace(at, 1, "\xEF\xBF\xBD");
      }
      EXPECT_EQ(SanitizeUtf8(text), expected) << at << " " << b;
      EXPECT_EQ(IsSanitizedUtf8(text), text == expected) << at << " " << b;
    }
    std::string cut = around;
    cut[at] = '\0';
    EXPECT_EQ(SanitizeUtf8(cut), around.substr(0, at)) << at;
    EXPECT_FALSE(IsSanitizedUtf8(cut)) << at;
  }
  // Every byte value on its own comes out valid.
  for (int b = 1; b < 256; ++b) {
    EXPECT_TRUE(IsValidUtf8(SanitizeUtf8(Bytes({b, 'z'})))) << b;
  }
}

// --- XmlEscape ---------------------------------------------------------------

TEST(EncodingUtilitiesTest, XmlEscape) {
  EXPECT_EQ(XmlEscape("a & b < c > d \" e ' f"),
            "a &amp; b &lt; c &gt; d &quot; e ' f");
  EXPECT_EQ(XmlEscape("&amp;"), "&amp;amp;");
  EXPECT_EQ(XmlEscape("line\nbreak\x01"), "line\nbreak\x01");
}

// --- Percent encoding ----------------------------------------------------------

TEST(EncodingUtilitiesTest, PercentEncode) {
  struct Case {
    std::string text;
    const char* expected;
  };
  const Case cases[] = {
      {"a b-c", "a%20b%2Dc"},
      {Bytes({0xFF}), "%FF"},
      {"", ""},
      {"AZaz09", "AZaz09"},
      {"-._~", "%2D%2E%5F%7E"},
      {std::string("\0", 1), "%00"},
      {"caf\xC3\xA9", "caf%C3%A9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PercentEncode(c.text), c.expected);
  }
}

TEST(EncodingUtilitiesTest, PercentDecode) {
  struct Case {
    const char* text;
    std::string expected;
  };
  const Case cases[] = {
      {"%2d%2D", "--"},
      {"%zz", "%zz"},
      {"ab%4", "ab%4"},
      {"a+b", "a+b"},
      {"%", "%"},
      {"", ""},
      {"%41%4", "A%4"},
      {"%%41", "%A"},
      {"a%20b%2Dc", "a b-c"},
      {"%00x", std::string("\0x", 2)},
      {"caf%C3%a9", "caf\xC3\xA9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PercentDecode(c.text), c.expected) << c.text;
  }
}

// --- Base64 --------------------------------------------------------------------

std::string Encode(const std::string& bytes, int* out_length = nullptr) {
  int length = -1;
  char* text = Base64Encode(bytes.data(), static_cast<int>(bytes.size()), &length);
  EXPECT_NE(text, nullptr);
  if (text == nullptr) {
    return "<null>";
  }
  EXPECT_EQ(std::strlen(text), static_cast<std::size_t>(length));
  std::string result(text, static_cast<std::size_t>(length));
  std::free(text);
  if (out_length) {
    *out_length = length;
  }
  return result;
}

// RFC 4648 section 10, lengths 0 to 6, both ways.
TEST(EncodingUtilitiesTest, Base64Rfc4648Vectors) {
  struct Case {
    const char* bytes;
    const char* text;
  };
  const Case cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Encode(c.bytes), c.text);
    EXPECT_EQ(Base64EncodeToString(c.bytes, std::strlen(c.bytes)), c.text);
    if (std::strlen(c.text) >= 2) {
      EXPECT_EQ(Base64DecodeToString(c.text), c.bytes);
    }
  }
}

TEST(EncodingUtilitiesTest, Base64EncodeLengths0To4) {
  int length = -1;
  EXPECT_EQ(Encode("", &length), "");
  EXPECT_EQ(length, 0);

  const std::string one = Encode(Bytes({0xFF}), &length);
  EXPECT_EQ(length, 4);
  EXPECT_EQ(one, "/w==");

  EXPECT_EQ(Encode(Bytes({0xFB, 0xFF})), "+/8=");
  EXPECT_EQ(Encode(Bytes({0x00, 0x00, 0x00})), "AAAA");
  EXPECT_EQ(Encode(Bytes({0xFF, 0xFF, 0xFF, 0xFF})), "/////w==");

  // Every byte value survives a round trip.
  std::string all;
  for (int b = 0; b < 256; ++b) {
    all += static_cast<char>(b);
  }
  const std::string text = Encode(all);
  EXPECT_EQ(Base64DecodeToString(text), all);
  const std::vector<unsigned char> bytes = Base64DecodeToBytes(text);
  ASSERT_EQ(bytes.size(), 256u);
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(bytes[b], b);
  }
}

TEST(EncodingUtilitiesTest, Base64EncodeRefusesImpossibleLengths) {
  testing::internal::CaptureStdout();
  int length = 99;
  EXPECT_EQ(Base64Encode("x", -1, &length), nullptr);
  EXPECT_EQ(length, 0);
  // A length whose text would not fit the signed 32-bit out length: refused
  // before any allocation or read.
  EXPECT_EQ(Base64Encode("x", 0x7FFFFFFF, &length), nullptr);
  EXPECT_EQ(length, 0);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed.rfind("ERROR: base64 could not allocate enough memory.\n"
                          "I must stop because I could not get enough\n", 0),
            0u)
      << printed;
}

TEST(EncodingUtilitiesTest, Base64DecodeShortInputFails) {
  for (const char* text : {"", "Q"}) {
    testing::internal::CaptureStdout();
    int length = 99;
    unsigned char* block = Base64Decode(text, static_cast<int>(std::strlen(text)), &length);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(printed,
              "ERROR: You passed an invalid base64 string (too short). You get NULL back.\n");
  }
  testing::internal::CaptureStdout();
  EXPECT_EQ(Base64DecodeToString("Q"), "");
  EXPECT_TRUE(Base64DecodeToBytes("").empty());
  EXPECT_NE(testing::internal::GetCapturedStdout().find("too short"), std::string::npos);
}

TEST(EncodingUtilitiesTest, Base64DecodeLengths) {
  struct Case {
    const char* text;
    std::string bytes;
  };
  const Case cases[] = {
      {"QUJD", "ABC"},          // four alphabet characters: three bytes
      {"QQ==", "A"},
      {"QUI=", "AB"},
      {"QUJDRA==", "ABCD"},
      {"////", Bytes({0xFF, 0xFF, 0xFF})},
      {"QU JD", Bytes({0x41, 0x40, 0x09})},  // a space counts as 0, not rejected
  };
  for (const Case& c : cases) {
    int length = -1;
    unsigned char* block = Base64Decode(c.text, static_cast<int>(std::strlen(c.text)), &length);
    ASSERT_NE(block, nullptr) << c.text;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), static_cast<std::size_t>(length)),
              c.bytes)
        << c.text;
    std::free(block);
  }
}

// Text placed so that its last byte ends a readable page and the next page
// cannot be touched: reading one byte past the text faults.
class TextBeforeGuardPage {
 public:
  explicit TextBeforeGuardPage(const std::string& text) {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    page_ = info.dwPageSize;
    base_ = static_cast<char*>(
        VirtualAlloc(nullptr, 2 * page_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD previous = 0;
    VirtualProtect(base_ + page_, page_, PAGE_NOACCESS, &previous);
    data_ = base_ + page_ - text.size();
    std::memcpy(data_, text.data(), text.size());
  }
  ~TextBeforeGuardPage() { VirtualFree(base_, 0, MEM_RELEASE); }
  const char* data() const { return data_; }

 private:
  std::size_t page_ = 0;
  char* base_ = nullptr;
  char* data_ = nullptr;
};

// Malformed text never reads beyond its length or writes beyond its block:
// the out length is what the characters present can give, so a length formula
// trusted blindly (3 * length / 4 - pad) shows as a wrong length, a null block
// or a fault on the guard page.
TEST(EncodingUtilitiesTest, Base64DecodeMalformedStaysInBounds) {
  struct Case {
    const char* text;
    std::string bytes;
  };
  const Case cases[] = {
      {"QUJDRQ=", "ABCE"},     // the formula: a block of 4 for 5 bytes
      {"Q=", ""},              // the formula: a block of 0, then reads byte 2
      {"==", ""},              // the formula: size -1
      {"QQ", "A"},             // unpadded tail of two
      {"QUI", "AB"},           // unpadded tail of three
      {"QUJDR", "ABC"},        // lone trailing character gives no byte
      {"QUJD=", "ABC"},
      {"Q=Q=", Bytes({0x40, 0x04})},  // p = 1: "Q=Q" decodes as a tail of three
      {"QU=D", Bytes({0x41, 0x40})},  // "=" only second-to-last: p = 1
      {"=====", Bytes({0, 0})},       // p = 2: a tail of three zero characters
      {"QUJDRQ==QUJD", Bytes({0x41, 0x42, 0x43, 0x45, 0, 0, 0x41, 0x42, 0x43})},
  };
  for (const Case& c : cases) {
    const std::size_t n = std::strlen(c.text);
    const TextBeforeGuardPage text(c.text);
    int length = -1;
    unsigned char* block = Base64Decode(text.data(), static_cast<int>(n), &length);
    ASSERT_NE(block, nullptr) << c.text;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), static_cast<std::size_t>(length)),
              c.bytes)
        << c.text;
    std::free(block);
  }
}

}  // namespace
