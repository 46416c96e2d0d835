/*
 * Tests the resource helpers against the test executable's own resources. The tests cover whole,
 * case-sensitive name lookup, copies that replace whatever the output held, byte views and
 * independent readers over the module's data, and failures that leave every output as it was.
 */
#include "CEF_Container/shared/browser/resource_util.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The test executable carries its own small resources (resource_util_test.rc):
// "desktop.idxar" and "NotoSansCJK-Bold.ttc" with bytes, "samples.idxar"
// empty, the other names absent.
const std::string kDesktopBytes("desk\0top-bytes", 14);

// Reads in 4-byte chunks until Read returns 0; the 14-byte resource comes back as 4, 4, 4 and 2
// bytes, which exercises repeated reads.
std::string ReadAll(CefRefPtr<CefStreamReader> reader) {
  std::string bytes;
  char buffer[4];
  size_t n;
  while ((n = reader->Read(buffer, 1, sizeof buffer)) > 0) bytes.append(buffer, n);
  return bytes;
}

TEST(GetResourceIdTest, NamesCompareExactly) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"desktop.idxar", 3000},
      {"desktop-readonly.idxar", 3001},
      {"samples.idxar", 3003},
      {"samples_v31.idxar", 3004},
      {"NotoSans-Regular.ttf", 4000},
      {"NotoSans-Bold.ttf", 4001},
      {"NotoSans-Italic.ttf", 4002},
      {"NotoSans-BoldItalic.ttf", 4003},
      {"NotoSansCJK-Regular.ttc", 4004},
      {"NotoSansCJK-Bold.ttc", 4005},
      {"notosans-regular.ttf", 0},
      {"", 0},
      {"samples.idxar ", 0},
      {"/desktop.idxar", 0},
      {"samples_v32.idxar", 0},
  };
  // Lookup is whole and case-sensitive: the lowercase font name, a trailing space, a leading slash
  // and an unlisted version all give 0; quoting shows an empty or space-padded name.
  for (const auto& [name, id] : cases) EXPECT_EQ(client::GetResourceId(name), id) << '"' << name << '"';
}

TEST(LoadBinaryResourceTest, CopiesEveryByteOverWhatWasThere) {
  // The old contents are longer than the resource, so an equal result shows the old tail is not
  // kept.
  std::string data = "something longer than the resource itself";
  ASSERT_TRUE(client::LoadBinaryResource("desktop.idxar", data));
  EXPECT_EQ(data, kDesktopBytes);
  // A second load into the same string replaces all 14 earlier bytes.
  ASSERT_TRUE(client::LoadBinaryResource("NotoSansCJK-Bold.ttc", data));
  EXPECT_EQ(data, "font");
}

TEST(LoadBinaryResourceStreamTest, ReplacesTheBufferAndReadsFromTheStart) {
  std::istringstream stream("xyz and more");
  std::string word;
  // Reading every word leaves eofbit set, so the later good() check shows that the load clears the
  // state flags.
  while (stream >> word) {
  }
  ASSERT_TRUE(stream.eof());

  ASSERT_TRUE(client::LoadBinaryResourceStream("desktop.idxar", stream));
  EXPECT_EQ(stream.str(), kDesktopBytes);
  EXPECT_TRUE(stream.good());
  EXPECT_EQ(stream.tellg(), 0);
  std::string read(kDesktopBytes.size(), '?');
  // Exactly 14 bytes are read, including the embedded NUL, and the next get reaches end of file.
  stream.read(&read[0], static_cast<std::streamsize>(read.size()));
  EXPECT_EQ(read, kDesktopBytes);
  EXPECT_EQ(stream.get(), std::char_traits<char>::eof());
}

TEST(GetBinaryResourceBytesTest, GivesTheModulesOwnBytesEveryTime) {
  const unsigned char* first = nullptr;
  std::size_t firstSize = 0;
  ASSERT_TRUE(client::GetBinaryResourceBytes("desktop.idxar", first, firstSize));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(first), firstSize), kDesktopBytes);
  const unsigned char* second = nullptr;
  std::size_t secondSize = 0;
  ASSERT_TRUE(client::GetBinaryResourceBytes("desktop.idxar", second, secondSize));
  // Equal pointers on two calls show the bytes are the module's own and not a fresh copy.
  EXPECT_EQ(second, first);
}

TEST(GetBinaryResourceReaderTest, ReadersOfOneResourceAreIndependent) {
  CefRefPtr<CefStreamReader> first = client::GetBinaryResourceReader("desktop.idxar");
  CefRefPtr<CefStreamReader> second = client::GetBinaryResourceReader("desktop.idxar");
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);

  char a[5] = {};
  ASSERT_EQ(first->Read(a, 1, 4), 4u);
  EXPECT_EQ(std::string(a, 4), "desk");
  // Four bytes read from the first reader leave the second at offset 0.
  EXPECT_EQ(second->Tell(), 0);
  EXPECT_EQ(ReadAll(second), kDesktopBytes);
  EXPECT_TRUE(second->Eof());
  EXPECT_FALSE(first->Eof());
  EXPECT_EQ(ReadAll(first), kDesktopBytes.substr(4));

  // Seek is absolute: offset 5 skips "desk" and the NUL at index 4, leaving the 9 bytes
  // "top-bytes".
  ASSERT_EQ(first->Seek(5, SEEK_SET), 0);
  EXPECT_EQ(ReadAll(first), "top-bytes");
}

// Unknown names, listed names the module lacks, and empty resources all fail
// and leave the caller's output as it was.
TEST(ResourceLoaderTest, FailuresLeaveOutputsUntouched) {
  for (const std::string name :
       {"", "unknown.bin", "desktop.idxar ", "NotoSans-Regular.ttf", "samples.idxar"}) {
    SCOPED_TRACE('"' + name + '"');
    std::string data = "kept";
    EXPECT_FALSE(client::LoadBinaryResource(name, data));
    EXPECT_EQ(data, "kept");

    EXPECT_FALSE(client::GetBinaryResourceReader(name));

    // Each output starts from a sentinel: data "kept", bytes pointing at a local constant, size 7,
    // and a stream already one character in.
    const unsigned char kKept = 0;
    const unsigned char* bytes = &kKept;
    std::size_t size = 7;
    EXPECT_FALSE(client::GetBinaryResourceBytes(name, bytes, size));
    EXPECT_EQ(bytes, &kKept);
    EXPECT_EQ(size, 7u);

    std::istringstream stream("xyz");
    // The stream has consumed 'x', so reading 'y' after the failed load shows that the buffer and
    // the read position are both kept.
    ASSERT_EQ(stream.get(), 'x');
    EXPECT_FALSE(client::LoadBinaryResourceStream(name, stream));
    EXPECT_EQ(stream.str(), "xyz");
    EXPECT_TRUE(stream.good());
    EXPECT_EQ(stream.get(), 'y');
  }
}

}  // namespace
