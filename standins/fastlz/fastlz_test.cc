/*
 * Tests the block format shared by fastlz_compress_level and fastlz_decompress by hand-building
 * blocks, decoding them into guarded buffers and round-tripping generated inputs at levels 1 and
 * 2. Decode and Encode wrap the two calls and add expectations of their own, so every case also
 * checks the output limit and the size the encoder reports. Hand-built blocks follow the format as
 * these tests use it: the top three bits of the first byte hold the level minus one, a control
 * byte below 32 starts a literal run of control + 1 bytes, and a higher control byte is a match
 * whose top three bits give its length code.
 */
#include "fastlz.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Decodes into a buffer of maxout bytes followed by guard bytes that must
// stay untouched; returns the produced bytes, or an empty vector for 0.
Bytes Decode(const Bytes& block, int maxout) {
  // The guard catches writes past maxout: every byte from maxout on starts as 0xA5 and must still
  // hold it after decoding.
  const size_t guard = 64;
  Bytes out(static_cast<size_t>(maxout) + guard, 0xA5);
  int n = fastlz_decompress(block.data(), static_cast<int>(block.size()), out.data(), maxout);
  for (size_t i = static_cast<size_t>(maxout); i < out.size(); ++i) {
    EXPECT_EQ(out[i], 0xA5) << "written past the limit at " << i;
  }
  EXPECT_GE(n, 0);
  // A failed decode returns 0, so resizing to n turns failure into an empty vector, which the
  // damaged-block tests look for.
  out.resize(static_cast<size_t>(n));
  return out;
}

Bytes Encode(int level, const Bytes& input) {
  size_t n = input.size();
  // Output room for n input bytes, never below 66; for example n = 70000 gives 70000 + 2187 + 16 =
  // 72203 bytes.
  Bytes out(std::max<size_t>(66, n + n / 32 + 16));
  int c = fastlz_compress_level(level, input.data(), static_cast<int>(n), out.data());
  EXPECT_GT(c, 0);
  // A reported size beyond the buffer would mean the encoder wrote past its end.
  EXPECT_LE(static_cast<size_t>(c), out.size());
  out.resize(static_cast<size_t>(c));
  return out;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Appends long matches of distance 1 (level-1 form) until `count` more bytes
// repeat the last output byte.
void AppendLevel1Repeats(Bytes* block, size_t count) {
  while (count > 0) {
    // One instruction covers at most 264 bytes (9 + 255 in the long form); len is raised to 3, the
    // shortest match, so counts must split without a remainder of 1 or 2, as 8190 = 31 × 264 + 6
    // does.
    size_t len = std::min<size_t>(count, 264);
    if (len < 3) len = 3;
    if (len <= 8) {
      // Short form for 3 to 8 bytes: len - 2 in the top three bits, so len 3 gives 0x20 and len 8
      // gives 0xC0.
      block->push_back(static_cast<uint8_t>((len - 2) << 5));
    } else {
      // Long form: code 7, then one length byte holding len - 9, so 264 gives 0xE0, 255.
      block->push_back(0xE0);
      block->push_back(static_cast<uint8_t>(len - 9));
    }
    // Distance byte 0 copies from one byte back, repeating the last output byte.
    block->push_back(0x00);
    count -= len;
  }
}

TEST(FastLZDecode, EachInstructionFormOfBothLevels) {
  struct Case {
    const char* what;
    Bytes block;
    Bytes expected;
  };
  Bytes literals260;
  for (int i = 0; i < 260; ++i) literals260.push_back(static_cast<uint8_t>(i * 7 + 1));
  // Level 2 literal run of the two bytes "ba", then a long match that repeats the 'a'.
  Bytes far_block = {0x21, 'b', 'a', 0xE0};
  // Long match of 9,000 repeats: 9 + 35 * 255 + 66.
  far_block.insert(far_block.end(), 35, 255);
  far_block.insert(far_block.end(), {66, 0x00});
  // Far match of 3 bytes from distance 9,002 = 8192 + 0x032A.
  far_block.insert(far_block.end(), {0x3F, 0xFF, 0x03, 0x2A});
  Bytes far_expected = Text("ba");
  far_expected.insert(far_expected.end(), 9000, 'a');
  far_expected.insert(far_expected.end(), {'b', 'a', 'a'});

  Bytes high_distance_block;
  Bytes high_distance_expected;
  // Level 1 literal runs hold at most 32 bytes (control 31), so 260 bytes take eight runs of 32
  // and one of 4.
  for (size_t start = 0; start < literals260.size(); start += 32) {
    size_t run = std::min<size_t>(32, literals260.size() - start);
    high_distance_block.push_back(static_cast<uint8_t>(run - 1));
    high_distance_block.insert(high_distance_block.end(), literals260.begin() + start,
                               literals260.begin() + start + run);
  }
  // Match of 3 from distance (1 << 8) + 3 + 1 = 260: the first three bytes.
  high_distance_block.insert(high_distance_block.end(), {0x21, 0x03});
  high_distance_expected = literals260;
  high_distance_expected.insert(high_distance_expected.end(), literals260.begin(),
                                literals260.begin() + 3);

  // Each expected length follows from its instruction: the level 1 long match 0xE0, 0x01 copies 9
  // + 1 = 10 bytes after one literal, giving 11, and the level 2 match 0xE0, 0xFF, 0x01 copies 9 +
  // 255 + 1 = 265, giving 266.
  std::vector<Case> cases = {
      {"level 1 literal run", {0x02, 'a', 'b', 'c'}, Text("abc")},
      {"level 1 run of 32",
       [] {
         Bytes b = {0x1F};
         b.insert(b.end(), 32, 'z');
         return b;
       }(),
       Bytes(32, 'z')},
      {"level 1 shortest match", {0x00, 'a', 0x20, 0x00}, Text("aaaa")},
      {"level 1 longest short match", {0x01, 'a', 'b', 0xC0, 0x01}, Text("ababababab")},
      {"level 1 long match", {0x00, 'a', 0xE0, 0x01, 0x00}, Bytes(11, 'a')},
      {"level 1 longest match", {0x00, 'a', 0xE0, 0xFF, 0x00}, Bytes(265, 'a')},
      {"level 1 distance with high bits", high_distance_block, high_distance_expected},
      {"level 2 literal run", {0x22, 'a', 'b', 'c'}, Text("abc")},
      {"level 2 short match", {0x20, 'a', 0x40, 0x00}, Text("aaaaa")},
      {"level 2 long match ending below 255", {0x20, 'a', 0xE0, 0x07, 0x00}, Bytes(17, 'a')},
      {"level 2 long match with 255 steps", {0x20, 'a', 0xE0, 0xFF, 0x01, 0x00}, Bytes(266, 'a')},
      {"level 2 far match", far_block, far_expected},
  };
  for (const Case& c : cases) {
    // maxout is exactly the expected size, so the limit leaves no slack for an extra byte.
    EXPECT_EQ(Decode(c.block, static_cast<int>(c.expected.size())), c.expected) << c.what;
  }
}

TEST(FastLZDecode, Level1ReadsDistance8192AsANearMatch) {
  Bytes block = {0x01, 'b', 'a'};
  // Two literals plus 8190 repeats bring the output to 8192 bytes, so a distance of 8192 reaches
  // back to the 'b' at the start.
  AppendLevel1Repeats(&block, 8190);
  // Offset bits 31 and byte 255: distance 8192 in level 1, a far marker in level 2.
  block.insert(block.end(), {0x3F, 0xFF});
  Bytes expected = Text("ba");
  expected.insert(expected.end(), 8190, 'a');
  expected.insert(expected.end(), {'b', 'a', 'a'});
  EXPECT_EQ(Decode(block, static_cast<int>(expected.size())), expected);
}

TEST(FastLZDecode, Level2NearAndFarMatchesMeetAt8192) {
  // "bcd", then 8,189 repeats of 'd' (9 + 32 * 255 + 20): 8,192 bytes.
  Bytes block = {0x22, 'b', 'c', 'd', 0xE0};
  block.insert(block.end(), 32, 255);
  block.insert(block.end(), {20, 0x00});
  // Offset bits 31 with byte 254: the farthest near match, distance 8191.
  block.insert(block.end(), {0x3F, 0xFE});
  // Byte 255 makes it far: 8192 + 3 reaches back to the first byte.
  block.insert(block.end(), {0x3F, 0xFF, 0x00, 0x03});
  // After 8192 bytes the near match from 8191 back copies "cdd"; at 8195 bytes the far match from
  // 8195 back copies "bcd".
  Bytes expected = Text("bcd");
  expected.insert(expected.end(), 8189, 'd');
  expected.insert(expected.end(), {'c', 'd', 'd', 'b', 'c', 'd'});
  EXPECT_EQ(Decode(block, static_cast<int>(expected.size())), expected);
}

TEST(FastLZDecode, DamagedBlocksGiveZeroWithoutWritingPastTheLimit) {
  struct Case {
    const char* what;
    Bytes block;
    int maxout;
  };
  // Each block is cut off, points before the output start, names a level other than 1 or 2, or
  // needs more room than maxout; for example the level 2 length sum is 9 + 3 × 255 + 16 = 790
  // bytes, beyond 600.
  std::vector<Case> cases = {
      {"distance before the start", {0x00, 'a', 0x20, 0x01}, 100},
      {"far distance before the start", {0x20, 'a', 0x3F, 0xFF, 0x00, 0x00}, 100},
      {"match longer than the limit", {0x00, 'a', 0xE0, 0xFF, 0x00}, 100},
      {"level 2 length sum beyond the limit", {0x20, 'a', 0xE0, 0xFF, 0xFF, 0xFF, 0x10, 0x00}, 600},
      {"literal run longer than the limit",
       {0x1F, 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a',
        'a',  'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a'},
       16},
      {"literal run cut short", {0x05, 'a', 'b'}, 100},
      {"match without its distance byte", {0x00, 'a', 0x20}, 100},
      {"level 1 long match without its length byte", {0x00, 'a', 0xE0}, 100},
      {"level 2 long match cut in its 255 steps", {0x20, 'a', 0xE0, 0xFF, 0xFF}, 2000},
      {"far match without its distance", {0x20, 'a', 0x3F, 0xFF, 0x00}, 100},
      {"unknown level", {0x42, 'a', 'b', 'c'}, 100},
      {"level 8", {0xE0, 'a'}, 100},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Decode(c.block, c.maxout).empty()) << c.what;
  }
  uint8_t byte = 0;
  // An empty block decodes to 0 bytes.
  EXPECT_EQ(fastlz_decompress(&byte, 0, &byte, 1), 0);
  // The literal is split into two strings because "\x00a" would read as a single hex escape; the
  // block is valid, but maxout 0 leaves no room for its byte.
  EXPECT_EQ(fastlz_decompress("\x00"
                              "a",
                              2, &byte, 0),
            0);
}

Bytes RandomBytes(size_t n, uint32_t seed) {
  // Seeding with the length makes each input the same on every run; each byte keeps only the low 8
  // bits of a draw.
  std::mt19937 rng(seed);
  Bytes out(n);
  for (auto& b : out) b = static_cast<uint8_t>(rng());
  return out;
}

// Random block, then the same block again `distance` bytes later.
Bytes RepeatAtDistance(size_t distance, size_t length) {
  Bytes out = RandomBytes(distance, static_cast<uint32_t>(distance));
  // The copy starts exactly distance bytes after its source, so matching it needs a match that
  // reaches back that far.
  out.insert(out.end(), out.begin(), out.begin() + length);
  return out;
}

TEST(FastLZRoundTrip, BoundaryLengthsAndDistancesAtBothLevels) {
  std::vector<Bytes> inputs;
  // Lengths sit on both sides of the 32-byte literal run, the 264-byte level 1 match and the
  // 8192-byte near window, plus one input long enough for far matches.
  for (size_t n : {1, 2, 3, 4, 5, 31, 32, 33, 64, 264, 265, 266, 8191, 8192, 8193, 70000}) {
    inputs.push_back(RandomBytes(n, static_cast<uint32_t>(n)));
    inputs.push_back(Bytes(n, 'x'));
    Bytes text;
    while (text.size() < n) {
      const std::string word = "timeline event " + std::to_string(text.size() % 97) + "; ";
      text.insert(text.end(), word.begin(), word.end());
    }
    text.resize(n);
    inputs.push_back(text);
  }
  // A far match adds a 16-bit field to 8192, so 65535 + 8192 is the farthest distance one far
  // match reaches and 65536 + 8192 lies one past it.
  for (size_t distance : {8190, 8191, 8192, 8193, 65535 + 8192, 65536 + 8192}) {
    for (size_t length : {3, 4, 5, 9, 300}) inputs.push_back(RepeatAtDistance(distance, length));
  }
  for (int level : {1, 2}) {
    for (const Bytes& input : inputs) {
      Bytes block = Encode(level, input);
      ASSERT_FALSE(block.empty());
      // The first byte's top three bits carry the level minus one: 0 for level 1, 1 for level 2.
      EXPECT_EQ(block[0] >> 5, level - 1);
      EXPECT_EQ(Decode(block, static_cast<int>(input.size())), input)
          << "level " << level << ", " << input.size() << " bytes";
    }
  }
}

// Walks the block's instructions; true when the last one is a literal run.
// Fails the test when the block does not parse to its end.
bool EndsInLiteralRun(const Bytes& block) {
  // The first control byte shares its byte with the level bits; masking them leaves a value below
  // 32, so the first instruction is always a literal run.
  const int level = (block[0] >> 5) + 1;
  size_t i = 0;
  bool literal = false;
  while (i < block.size()) {
    const uint8_t ctrl = i == 0 ? block[0] & 31 : block[i];
    ++i;
    literal = ctrl < 32;
    if (literal) {
      // A literal run skips its control + 1 bytes; a run past the end leaves i above the size,
      // which the final check reports.
      i += ctrl + 1u;
      continue;
    }
    if ((ctrl >> 5) == 7) {
      if (level == 1) {
        ++i;
      } else {
        // Level 2 long match: length bytes of 255 continue it and the first other byte ends it;
        // at() throws instead of reading past a cut block.
        while (block.at(i++) == 255) {
        }
      }
    }
    const uint8_t low = block.at(i++);
    // Level 2 far marker: high bits 31 with low byte 255 means two more distance bytes follow.
    if (level == 2 && (ctrl & 31) == 31 && low == 255) i += 2;
  }
  EXPECT_EQ(i, block.size()) << "the last instruction runs past the block";
  return literal;
}

TEST(FastLZEncode, BlocksEndInALiteralRunWhateverTheInputEndsIn) {
  struct Case {
    const char* what;
    Bytes input;
  };
  Bytes text;
  while (text.size() < 5000) {
    const std::string word = "event " + std::to_string(text.size() % 13) + " ";
    text.insert(text.end(), word.begin(), word.end());
  }
  Bytes textThenRun = text;
  textThenRun.insert(textThenRun.end(), 3000, 'x');
  // Every input ends inside repeated data, so its last bytes could be written as a match; the
  // check requires a literal run there instead.
  std::vector<Case> cases = {
      {"a far copy of 8 bytes", RepeatAtDistance(9000, 8)},
      {"a far copy of 300 bytes", RepeatAtDistance(9000, 300)},
      {"a near copy of 20 bytes", RepeatAtDistance(500, 20)},
      {"a long run of one byte", Bytes(100000, 0)},
      {"repeating text", text},
      {"text then a long run", textThenRun},
      {"13 bytes that repeat", Text("abcabcabcabca")},
  };
  for (int level : {1, 2}) {
    for (const Case& c : cases) {
      const Bytes block = Encode(level, c.input);
      EXPECT_TRUE(EndsInLiteralRun(block)) << c.what << ", level " << level;
      EXPECT_EQ(Decode(block, static_cast<int>(c.input.size())), c.input)
          << c.what << ", level " << level;
    }
  }
}

TEST(FastLZDecode, BlocksEndingInAFarMatchFromOlderEncodersStillDecode) {
  // 9,000 bytes of literals, then the first eight again from 9,000 back: the
  // block as encoders before the literal tail wrote it.
  const Bytes input = RepeatAtDistance(9000, 8);
  Bytes block;
  for (size_t start = 0; start < 9000; start += 32) {
    const size_t run = std::min<size_t>(32, 9000 - start);
    block.push_back(static_cast<uint8_t>(run - 1));
    block.insert(block.end(), input.begin() + start, input.begin() + start + run);
  }
  // Setting bit 5 of the first byte marks the block as level 2.
  block[0] |= 1 << 5;
  // The far field is 808: 8192 + 808 = 9000 reaches from the end of the 9000 literals back to the
  // first byte; 0xDF is length code 6 (8 bytes) with high bits 31, and 0xFF marks the match as
  // far.
  const size_t distance = 9000 - 8192;
  block.insert(block.end(), {0xDF, 0xFF, static_cast<uint8_t>(distance >> 8),
                             static_cast<uint8_t>(distance & 255)});
  EXPECT_FALSE(EndsInLiteralRun(block));
  EXPECT_EQ(Decode(block, static_cast<int>(input.size())), input);
}

TEST(FastLZRoundTrip, RepetitiveInputShrinksAndLongDistancesAreUsedAtLevel2) {
  // The second half repeats the first from 40000 bytes back, beyond level 1's 8192-byte reach, so
  // only level 2 can shrink it while level 1 stays above 90 percent of the input.
  Bytes input = RepeatAtDistance(40000, 40000);
  Bytes level2 = Encode(2, input);
  Bytes level1 = Encode(1, input);
  EXPECT_LT(level2.size(), input.size() * 6 / 10);
  EXPECT_GT(level1.size(), input.size() * 9 / 10);
  EXPECT_EQ(Decode(level2, static_cast<int>(input.size())), input);
  EXPECT_LT(Encode(2, Bytes(100000, 0)).size(), 1000u);
}

TEST(FastLZRoundTrip, DecodingIntoTooSmallABufferFails) {
  Bytes input = RandomBytes(1000, 7);
  Bytes block = Encode(2, input);
  // One byte short of the decoded size gives an empty result, and Decode's guard also checks that
  // nothing landed past byte 999.
  EXPECT_TRUE(Decode(block, 999).empty());
  EXPECT_EQ(Decode(block, 1000), input);
}

TEST(FastLZEncode, RefusesEmptyInputAndUnknownLevels) {
  // 66 bytes is the smallest buffer Encode ever hands out.
  uint8_t out[66];
  // Empty input and levels other than 1 and 2 each return 0.
  EXPECT_EQ(fastlz_compress_level(2, "", 0, out), 0);
  EXPECT_EQ(fastlz_compress_level(3, "abc", 3, out), 0);
  EXPECT_EQ(fastlz_compress_level(0, "abc", 3, out), 0);
}

}  // namespace
