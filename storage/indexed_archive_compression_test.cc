/*
 * Replaces the global array new and delete with versions that add guard bytes, count overruns and
 * record the largest allocation. The tests then check round trips through both codecs and short
 * and empty inputs. They check that corrupt, truncated or oversized claims give empty data and
 * that allocations stay within each codec's expansion cap. They also check that other methods
 * share the stored bytes.
 */
#include "storage/indexed_archive_compression.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "gtest/gtest.h"
#include "storage/indexed_archive_for_tests.h"

// Every array this program allocates (archive data buffers among them) is
// followed by guard bytes that delete[] checks, and the largest is recorded:
// a codec writing past its output buffer, or a claimed size deciding what is
// allocated, shows here without a memory checker.
namespace {

constexpr size_t kArrayHeader = 16;
constexpr size_t kArrayGuard = 64;
constexpr unsigned char kGuardByte = 0xD7;
size_t g_overrunArrays = 0;
size_t g_largestArray = 0;

}  // namespace

// Kept out of line so the compiler pairs callers' new[] with delete[], not
// with the malloc inside.
__attribute__((noinline)) void* operator new[](size_t n) {
  // The 16-byte header holds n, which delete[] needs to find the guard. It also keeps the returned
  // pointer as aligned as malloc's.
  auto* block = static_cast<unsigned char*>(std::malloc(kArrayHeader + n + kArrayGuard));
  if (!block) throw std::bad_alloc();
  std::memcpy(block, &n, sizeof n);
  std::memset(block + kArrayHeader + n, kGuardByte, kArrayGuard);
  if (n > g_largestArray) g_largestArray = n;
  return block + kArrayHeader;
}

void operator delete[](void* p) noexcept {
  if (!p) return;
  auto* block = static_cast<unsigned char*>(p) - kArrayHeader;
  size_t n = 0;
  std::memcpy(&n, block, sizeof n);
  for (size_t i = 0; i < kArrayGuard; ++i) {
    if (block[kArrayHeader + n + i] != kGuardByte) {
      ++g_overrunArrays;
      break;
    }
  }
  std::free(block);
}

// Sized array deletes go through the same guard check.
void operator delete[](void* p, size_t) noexcept { operator delete[](p); }

namespace {

using archive_for_tests::Data;
using archive_for_tests::Text;

std::string SampleText() {
  std::string text;
  // Each item is 12 or 13 bytes, so every 50 items take 640 bytes and the 2000 items take 25,600.
  // The text is repetitive enough to compress below a quarter.
  for (int i = 0; i < 2000; ++i) text += "{\"event\":" + std::to_string(i % 50) + "},";
  return text;
}

TEST(IndexedArchiveCompression, BothMethodsRoundTripThroughTheReader) {
  const std::string text = SampleText();
  const IndexedArchiveData original = Data(text);
  for (const IndexedArchiveData& compressed :
       {CompressArchiveDataFastLZ(original), CompressArchiveDataZlib(original)}) {
    // The quarter bound shows that real compression happened, not a stored fallback.
    EXPECT_LT(compressed.size, original.size / 4) << compressed.method;
    const IndexedArchiveData back = DecompressArchiveData(compressed, text.size());
    EXPECT_EQ(back.method, 0);
    EXPECT_EQ(back.name, "");
    EXPECT_EQ(Text(back), text) << compressed.method;
  }
  EXPECT_EQ(CompressArchiveDataFastLZ(original).method, 2);
  EXPECT_EQ(CompressArchiveDataZlib(original).method, 3);
  // The writer's switches are off: entries are stored.
  EXPECT_EQ(CompressForArchive(original).buffer, original.buffer);
}

TEST(IndexedArchiveCompression, ShortAndEmptyInputs) {
  const size_t overrunsBefore = g_overrunArrays;
  for (const std::string& text : {std::string("a"), std::string("abc"), std::string("x7#Qp"),
                                  std::string(10, 'q')}) {
    {
      const IndexedArchiveData fastlz = CompressArchiveDataFastLZ(Data(text));
      ASSERT_EQ(fastlz.method, 2) << text;
      EXPECT_EQ(Text(DecompressArchiveData(fastlz, text.size())), text);
    }
    EXPECT_EQ(g_overrunArrays, overrunsBefore) << "compressing \"" << text << "\"";
  }
  const IndexedArchiveData empty = Data("");
  EXPECT_EQ(CompressArchiveDataFastLZ(empty).method, 0);
  EXPECT_EQ(CompressArchiveDataZlib(empty).method, 0);
}

TEST(IndexedArchiveCompression, UndecodableOrUnsizedEntriesGiveEmptyData) {
  const std::string text = SampleText();
  const IndexedArchiveData fastlz = CompressArchiveDataFastLZ(Data(text));
  const IndexedArchiveData zlib = CompressArchiveDataZlib(Data(text));
  IndexedArchiveData corrupt = Data(Text(zlib), "", 3);
  // The last four bytes of a zlib stream are its Adler-32 checksum, so flipping the final byte
  // breaks the check.
  corrupt.Bytes()[corrupt.size - 1] ^= 0xFF;  // Adler-32 no longer matches
  IndexedArchiveData truncated = Data(Text(zlib).substr(0, zlib.size / 2), "", 3);
  IndexedArchiveData level3 = Data(Text(fastlz), "", 2);
  // The low five bits are kept and the top three set to 2, which decodes as level 3 and is
  // refused.
  level3.Bytes()[0] = static_cast<unsigned char>((level3.Bytes()[0] & 31) | (2 << 5));
  struct Case {
    const char* what;
    IndexedArchiveData data;
    uint64_t size;
  } cases[] = {
      {"version-1 FastLZ entry (size 0)", fastlz, 0},
      {"version-1 zlib entry (size 0)", zlib, 0},
      {"zlib into too small a buffer", zlib, text.size() - 1},
      {"FastLZ into too small a buffer", fastlz, text.size() - 1},
      {"bad Adler-32", corrupt, text.size()},
      {"truncated zlib stream", truncated, text.size()},
      {"FastLZ level 3 marker", level3, text.size()},
      {"zlib size beyond 32 bits", zlib, 0x100000000ull},
      {"FastLZ size beyond the codec's int", fastlz, 0x80000000ull},
  };
  for (const Case& c : cases) {
    const IndexedArchiveData result = DecompressArchiveData(c.data, c.size);
    EXPECT_EQ(result.size, 0u) << c.what;
    EXPECT_FALSE(result.buffer) << c.what;
  }
}

TEST(IndexedArchiveCompression, ClaimedSizesAboveWhatTheBytesCanHoldStillDecode) {
  const std::string text = SampleText();
  const IndexedArchiveData zlib = CompressArchiveDataZlib(Data(text));
  const IndexedArchiveData fastlz = CompressArchiveDataFastLZ(Data(text));
  struct Case {
    const IndexedArchiveData& data;
    uint64_t claimed;
    uint64_t mostBytesPerStoredByte;
  } cases[] = {{zlib, 0xFFFFFFFFull, 1032}, {fastlz, 0x7FFFFFFFull, 256}};
  for (const Case& c : cases) {
    // Resetting the record lets the next check see only this decode's allocations.
    g_largestArray = 0;
    EXPECT_EQ(Text(DecompressArchiveData(c.data, c.claimed)), text) << c.data.method;
    EXPECT_LE(g_largestArray, c.data.size * c.mostBytesPerStoredByte) << c.data.method;
  }
}

TEST(IndexedArchiveCompression, ZlibStreamsFromCompressAreRead) {
  const std::string text = SampleText();
  uLongf length = compressBound(static_cast<uLong>(text.size()));
  std::string stream(length, '\0');
  ASSERT_EQ(compress(reinterpret_cast<Bytef*>(&stream[0]), &length,
                     reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size())),
            Z_OK);
  stream.resize(length);
  // zlib's compress() writes the same stream format as method 3, so any such stream is readable.
  EXPECT_EQ(Text(InflateArchiveData(Data(stream, "", 3), text.size())), text);
}

TEST(IndexedArchiveCompression, OtherMethodsShareTheStoredBytes) {
  // 0, 1 and 7 are not compressed methods, so each takes the pass-through branch.
  for (int method : {0, 1, 7}) {
    const IndexedArchiveData stored = Data("plain", "", method);
    const IndexedArchiveData result = DecompressArchiveData(stored, 0);
    EXPECT_EQ(result.buffer, stored.buffer);
    EXPECT_EQ(result.method, method);
  }
}

}  // namespace
