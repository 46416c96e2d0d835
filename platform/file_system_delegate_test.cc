// Streams and whole files, through the process-wide delegate.
#include "platform/file_system_delegate.h"

#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/encoding_utilities.h"
#include "platform/raw_files_for_tests.h"
#include "platform/win_scoped_handle.h"
#include "storage/scratch_folder_for_tests.h"

namespace {

// Each test reaches the delegate only through g_fileSystem, as the program does, and builds its
// paths below folder_ with the / operator.
class WholeFileTest : public testing::Test {
 protected:
  VXFileSystemDelegate& fs_ = *g_fileSystem;
  ScratchFolder folder_;
};

// The short write must leave no tail of the longer old text, and the NUL and CRLF must come back
// unchanged, so nothing is translated on the way.
TEST_F(WholeFileTest, WriteTextFileReplacesWholeFileWithExactBytes) {
  const std::string path = folder_ / "preferences.json";
  WriteRawFile(path, "a much longer old text\r\n");
  EXPECT_TRUE(fs_.WriteTextFile(path, "new\n"));
  EXPECT_EQ("new\n", ReadRawFile(path));
  const std::string withZero("a\0b\r\n", 5);
  EXPECT_TRUE(fs_.WriteTextFile(path, withZero));
  EXPECT_EQ(withZero, ReadRawFile(path));
  // A single entry shows that the temporary file written beside the target does not stay behind.
  EXPECT_EQ(std::vector<std::string>{path}, fs_.ListDirectory(folder_.Path(), {}, false));
}

// The missing folder is not created for either write, so the recursive listing finds nothing at
// all.
TEST_F(WholeFileTest, WriteIntoMissingFolderFailsAndCreatesNothing) {
  EXPECT_FALSE(fs_.WriteTextFile(folder_ / "missing/a.txt", "x"));
  EXPECT_FALSE(fs_.WriteBinaryFile(folder_ / "missing/b.bin", {1, 2}));
  EXPECT_TRUE(fs_.ListDirectory(folder_.Path(), {}, true).empty());
}

TEST_F(WholeFileTest, ReaderOfOldFileKeepsSeeingOldContents) {
  // A file rewritten in place would show the new bytes through the open
  // handle; a replaced one leaves the reader on the old file.
  const std::string path = folder_ / "index.json";
  WriteRawFile(path, "old contents");
  // The reader shares write and delete access so that WriteTextFile can still rename its temporary
  // file over the open file.
  VXWINScopedHandle reader(CreateFileW(Utf8ToWide(path).c_str(), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_NE(INVALID_HANDLE_VALUE, reader.Get());
  const bool written = fs_.WriteTextFile(path, "NEW");
  char buffer[32] = {};
  DWORD read = 0;
  ReadFile(reader.Get(), buffer, sizeof(buffer), &read, nullptr);
  reader.Reset();
  EXPECT_TRUE(written);
  // The reader still gets the old bytes, which shows the file was replaced rather than rewritten
  // in place.
  EXPECT_EQ("old contents", std::string(buffer, read));
  EXPECT_EQ("NEW", ReadRawFile(path));
}

TEST_F(WholeFileTest, WriteBinaryFileWritesBytes) {
  const std::string path = folder_ / "data.bin";
  // 13, 10 and 26 are the bytes that a text-mode stream would translate or stop at; the file must
  // hold all six as given.
  const std::vector<std::uint8_t> bytes = {0, 255, 13, 10, 26, 7};
  EXPECT_TRUE(fs_.WriteBinaryFile(path, bytes));
  EXPECT_EQ(std::string("\0\xff\r\n\x1a\x07", 6), ReadRawFile(path));
}

TEST_F(WholeFileTest, ReadTextFile) {
  bool ok = false;
  EXPECT_EQ("", fs_.ReadTextFile(folder_ / "missing.txt", &ok));
  EXPECT_FALSE(ok);
  WriteRawFile(folder_ / "empty.txt", "");
  EXPECT_EQ("", fs_.ReadTextFile(folder_ / "empty.txt", &ok));
  EXPECT_TRUE(ok);
  // 4 + 2 + 1 + 1 + 5 = 13 bytes, so the NUL and the 0x1A are part of the expected text.
  const std::string bytes("line\r\n\0\x1a tail", 13);
  WriteRawFile(folder_ / "bytes.txt", bytes);
  EXPECT_EQ(bytes, fs_.ReadTextFile(folder_ / "bytes.txt", &ok));
  EXPECT_TRUE(ok);
}

TEST_F(WholeFileTest, ReadBinaryFile) {
  bool ok = false;
  WriteRawFile(folder_ / "three.bin", std::string("\x01\x00\x03", 3));
  const IndexedArchiveData data = fs_.ReadBinaryFile(folder_ / "three.bin", &ok);
  EXPECT_TRUE(ok);
  ASSERT_EQ(3u, data.size);
  EXPECT_EQ(std::string("\x01\x00\x03", 3), std::string(reinterpret_cast<const char*>(data.Bytes()), 3));
  EXPECT_EQ("", data.name);
  EXPECT_EQ(0, data.method);

  // On failure the data has no bytes at all: size 0 and a null pointer.
  const IndexedArchiveData missing = fs_.ReadBinaryFile(folder_ / "missing.bin", &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(0u, missing.size);
  EXPECT_EQ(nullptr, missing.Bytes());
}

TEST_F(WholeFileTest, FileSize) {
  WriteRawFile(folder_ / "empty", "");
  WriteRawFile(folder_ / "five", "12345");
  // A missing file and an empty one both give 0, so FileSize alone cannot tell them apart.
  EXPECT_EQ(0u, fs_.FileSize(folder_ / "missing"));
  EXPECT_EQ(0u, fs_.FileSize(folder_ / "empty"));
  EXPECT_EQ(5u, fs_.FileSize(folder_ / "five"));
}

TEST_F(WholeFileTest, ReadRtfAsPlainText) {
  // ok starts true, so a false value after the call can only come from the call itself.
  bool ok = true;
  EXPECT_EQ("", fs_.ReadRtfAsPlainTextCompact(folder_ / "missing.rtf", &ok));
  EXPECT_FALSE(ok);
  EXPECT_EQ("", fs_.ReadRtfAsPlainText(folder_ / "missing.rtf", &ok));
  EXPECT_FALSE(ok);
  WriteRawFile(folder_ / "title.rtf", "{\\rtf1\\ansi\\pard Chapter One\\par Second line}");
  // For this input the compact form keeps only the text before the first \par, and the full form
  // turns \par into a newline.
  EXPECT_EQ("Chapter One", fs_.ReadRtfAsPlainTextCompact(folder_ / "title.rtf", &ok));
  EXPECT_TRUE(ok);
  EXPECT_EQ("Chapter One\nSecond line", fs_.ReadRtfAsPlainText(folder_ / "title.rtf", &ok));
  EXPECT_TRUE(ok);
  // Damaged escapes from a foreign project fail the read instead of throwing.
  for (const char* damaged : {"{\\rtf1 bad \\'zz escape}", "{\\rtf1 \\u99999999999 big}"}) {
    WriteRawFile(folder_ / "damaged.rtf", damaged);
    // ok is reset before each call so that each false result belongs to that call alone.
    ok = true;
    EXPECT_EQ("", fs_.ReadRtfAsPlainTextCompact(folder_ / "damaged.rtf", &ok)) << damaged;
    EXPECT_FALSE(ok) << damaged;
    ok = true;
    EXPECT_EQ("", fs_.ReadRtfAsPlainText(folder_ / "damaged.rtf", &ok)) << damaged;
    EXPECT_FALSE(ok) << damaged;
  }
}

TEST_F(WholeFileTest, StreamsAreByteModeAndTakeUnicodePaths) {
  // The name holds non-ASCII UTF-8 characters, so a path that was converted wrongly would not find
  // the file.
  const std::string path = folder_ / "caf\xc3\xa9 \xe6\x97\xa5.bin";
  {
    std::ofstream out = fs_.OpenOutputStream(path);
    ASSERT_TRUE(out);
    out << "a\nb";
  }
  // Three bytes means "\n" was not written as "\r\n", which would give four.
  EXPECT_EQ(3u, fs_.FileSize(path));
  std::unique_ptr<std::istream> in = fs_.OpenInputStream(path);
  EXPECT_EQ("a\nb", std::string(std::istreambuf_iterator<char>(*in), std::istreambuf_iterator<char>()));
  EXPECT_FALSE(fs_.OpenOutputStream(folder_ / "missing/x.bin"));
  EXPECT_FALSE(*fs_.OpenInputStream(folder_ / "missing.bin"));
  // The failed output stream did not create the missing folder.
  EXPECT_FALSE(fs_.Exists(folder_ / "missing"));
}

TEST_F(WholeFileTest, InputStreamSeeksAndKeepsReadingWhatItOpened) {
  const std::string path = folder_ / "Story.vexa";
  // Byte i is 'a' + i % 26, so any position can be checked against old.
  std::string old(200000, '\0');
  for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<char>('a' + i % 26);
  ASSERT_TRUE(fs_.WriteTextFile(path, old));
  std::unique_ptr<std::istream> in = fs_.OpenInputStream(path);
  ASSERT_TRUE(*in);

  char head[5] = {};
  ASSERT_TRUE(in->read(head, 4));
  EXPECT_STREQ("abcd", head);
  EXPECT_EQ(4, in->tellg());
  // Saving renames a new file over the one being read; the stream goes on
  // reading the old one.
  ASSERT_TRUE(fs_.WriteTextFile(path, "new"));
  std::string rest(old.size() - 4, '\0');
  ASSERT_TRUE(in->read(&rest[0], static_cast<std::streamsize>(rest.size())));
  EXPECT_EQ(old.substr(4), rest);
  EXPECT_FALSE(in->read(head, 1));
  EXPECT_TRUE(in->eof());

  in->clear();
  // Seeking 3 back from the end gives 200000 - 3 = 199997.
  ASSERT_TRUE(in->seekg(-3, std::ios::end));
  EXPECT_EQ(static_cast<std::streamoff>(old.size() - 3), in->tellg());
  ASSERT_TRUE(in->read(head, 3));
  EXPECT_EQ(old.substr(old.size() - 3), std::string(head, 3));
  ASSERT_TRUE(in->seekg(70000));
  ASSERT_TRUE(in->read(head, 2));
  // After reading 2 bytes from 70000 the position is 70002; one step back gives 70001, and 70001 %
  // 26 = 9 gives 'j'.
  ASSERT_TRUE(in->seekg(-1, std::ios::cur));
  EXPECT_EQ(70001, in->tellg());
  EXPECT_EQ(old[70001], in->get());
  // Only the open stream saw the old file; the path itself now holds the new contents.
  EXPECT_EQ("new", ReadRawFile(path));
}

TEST_F(WholeFileTest, PassThroughPathCopiesAlsoOntoItself) {
  std::string text = "C:/a.txt";
  // The output aliases the input here, and the text must survive unchanged.
  EXPECT_TRUE(fs_.PassThroughPath(text, &text));
  EXPECT_EQ("C:/a.txt", text);
  std::string out = "left over";
  // What out held before is replaced, not appended to.
  EXPECT_TRUE(fs_.PassThroughPath(text, &out));
  EXPECT_EQ("C:/a.txt", out);
}

}  // namespace
