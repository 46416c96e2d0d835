/*
 * Tests ZipWriter by writing real archives into a scratch folder and reading the bytes back with
 * ParseArchive. ParseArchive walks the end record and central directory and checks each local
 * header against its central copy. Helpers inflate raw deflate data, compute CRCs, and build UTC
 * FILETIMEs and Unix times for expected values. The tests cover header fields and times under a
 * fixed east zone, the stored-or-deflated choice by suffix, empty sources and archives, refused
 * adds and handles, the 4 GiB and 65,535-entry limits, external attributes, and the ZipErrorText
 * table.
 */
#include "storage/zip_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "storage/zip_format.h"
#include "storage/zip_reader.h"
#include "storage/zip_result.h"
#include "platform/raw_files_for_tests.h"
#include "platform/win_scoped_handle.h"
#include "storage/scratch_folder_for_tests.h"
#include "storage/zip_test_support.h"

namespace {

// Fields as ParseArchive finds them: numbers from the central header, both extra fields as raw
// bytes, and the member's data taken from after its local header.
struct WrittenEntry {
  std::uint32_t localOffset = 0;
  std::uint16_t madeBy = 0;
  std::uint16_t needed = 0;
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint16_t dosTime = 0;
  std::uint16_t dosDate = 0;
  std::uint32_t crc = 0;
  std::uint32_t compressedSize = 0;
  std::uint32_t uncompressedSize = 0;
  std::uint32_t externalAttributes = 0;
  std::string name;
  std::string centralExtra;
  std::string localExtra;
  std::string data;
};

// Pointer to a byte offset in the archive string, for GetLe16 and GetLe32.
const std::uint8_t* At(const std::string& bytes, std::size_t offset) {
  return reinterpret_cast<const std::uint8_t*>(bytes.data()) + offset;
}

// Reads the archive back through its end record and central directory and
// checks that every local header agrees with its central one.
std::vector<WrittenEntry> ParseArchive(const std::string& bytes) {
  std::vector<WrittenEntry> entries;
  // The writer adds no archive comment, so the end record must be the file's last bytes. The disk
  // numbers at +4 and the comment length at +20 are checked to be 0.
  EXPECT_GE(bytes.size(), kZipEndRecordSize);
  if (bytes.size() < kZipEndRecordSize) return entries;
  const std::size_t end = bytes.size() - kZipEndRecordSize;
  EXPECT_EQ(GetLe32(At(bytes, end)), kZipEndRecordSignature);
  EXPECT_EQ(GetLe32(At(bytes, end + 4)), 0u);
  const std::uint16_t count = GetLe16(At(bytes, end + 8));
  EXPECT_EQ(GetLe16(At(bytes, end + 10)), count);
  const std::uint32_t centralSize = GetLe32(At(bytes, end + 12));
  std::size_t at = GetLe32(At(bytes, end + 16));
  // The directory must end exactly where the end record starts.
  EXPECT_EQ(at + centralSize, end);
  EXPECT_EQ(GetLe16(At(bytes, end + 20)), 0);
  // Directory order is the order in which the files were added, so entries come back in that
  // order.
  for (int i = 0; i < count; ++i) {
    WrittenEntry entry;
    EXPECT_EQ(GetLe32(At(bytes, at)), kZipCentralHeaderSignature);
    entry.madeBy = GetLe16(At(bytes, at + 4));
    entry.needed = GetLe16(At(bytes, at + 6));
    entry.flags = GetLe16(At(bytes, at + 8));
    entry.method = GetLe16(At(bytes, at + 10));
    entry.dosTime = GetLe16(At(bytes, at + 12));
    entry.dosDate = GetLe16(At(bytes, at + 14));
    entry.crc = GetLe32(At(bytes, at + 16));
    entry.compressedSize = GetLe32(At(bytes, at + 20));
    entry.uncompressedSize = GetLe32(At(bytes, at + 24));
    const std::uint16_t nameLength = GetLe16(At(bytes, at + 28));
    const std::uint16_t extraLength = GetLe16(At(bytes, at + 30));
    EXPECT_EQ(GetLe32(At(bytes, at + 32)), 0u);  // comment length, first disk
    EXPECT_EQ(GetLe16(At(bytes, at + 36)), 0);   // internal attributes
    entry.externalAttributes = GetLe32(At(bytes, at + 38));
    entry.localOffset = GetLe32(At(bytes, at + 42));
    entry.name = bytes.substr(at + 46, nameLength);
    entry.centralExtra = bytes.substr(at + 46 + nameLength, extraLength);
    at += 46 + nameLength + extraLength;

    const std::size_t local = entry.localOffset;
    EXPECT_EQ(GetLe32(At(bytes, local)), kZipLocalHeaderSignature);
    EXPECT_EQ(GetLe16(At(bytes, local + 4)), entry.needed);
    // at has already moved past this central header, so subtracting its three lengths finds its
    // start again. The 20 bytes from flags to uncompressed size must match the local copy byte for
    // byte, which holds only after the local header's rewrite.
    EXPECT_EQ(0, std::memcmp(At(bytes, local + 6), At(bytes, at - 46 - nameLength - extraLength + 8),
                             20))
        << "local and central headers differ for " << entry.name;
    EXPECT_EQ(GetLe16(At(bytes, local + 26)), nameLength);
    const std::uint16_t localExtraLength = GetLe16(At(bytes, local + 28));
    EXPECT_EQ(bytes.substr(local + 30, nameLength), entry.name);
    entry.localExtra = bytes.substr(local + 30 + nameLength, localExtraLength);
    // Member data starts right after the local name and extra and runs for the central compressed
    // size.
    entry.data = bytes.substr(local + 30 + nameLength + localExtraLength, entry.compressedSize);
    entries.push_back(entry);
  }
  return entries;
}

// Inflates a raw deflate stream into exactly size bytes and returns a marker text unless the
// stream ends there, so a short or long stream fails the comparison.
std::string RawInflate(const std::string& deflated, std::size_t size) {
  std::string out(size, '\0');
  z_stream stream{};
  inflateInit2(&stream, -MAX_WBITS);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
  stream.avail_in = static_cast<uInt>(deflated.size());
  stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
  stream.avail_out = static_cast<uInt>(out.size());
  const int status = inflate(&stream, Z_FINISH);
  inflateEnd(&stream);
  return status == Z_STREAM_END ? out : std::string("inflate failed");
}

// The same zlib CRC-32 the writer runs, starting from 0; the empty string gives 0.
std::uint32_t Crc(const std::string& data) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// Fields are taken as UTC; the result stays zero if SystemTimeToFileTime rejects them.
FILETIME UtcFileTime(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
  SYSTEMTIME fields{};
  fields.wYear = year;
  fields.wMonth = month;
  fields.wDay = day;
  fields.wHour = hour;
  fields.wMinute = minute;
  fields.wSecond = second;
  FILETIME time{};
  SystemTimeToFileTime(&fields, &time);
  return time;
}

// FILETIME counts 100-ns units from 1601; dividing by 10^7 and subtracting 11644473600 seconds
// gives Unix seconds.
std::uint32_t UnixTimeOf(const FILETIME& time) {
  const std::uint64_t value =
      (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  return static_cast<std::uint32_t>(value / 10000000 - 11644473600ULL);
}

// Runs a test in the run time's zone ten hours east of UTC, without daylight
// saving, so local and UTC times differ.
class ScopedEastZone {
 public:
  ScopedEastZone() { SetZone("TZ=ABC-10"); }
  // Sets UTC rather than the zone that was set before, so later tests in the process run in UTC.
  ~ScopedEastZone() { SetZone("TZ=UTC0"); }

 private:
  static void SetZone(const char* setting) {
    _putenv(setting);
    _tzset();
  }
};

// Each test gets its own ScratchFolder, which holds the sources and the output archive.
class ZipWriterTest : public ::testing::Test {
 protected:
  std::wstring Source(const std::wstring& name, const std::string& bytes) {
    const std::wstring path = _folder / name;
    WriteRawFile(path, bytes);
    return path;
  }

  // Archives each (name, content) pair and returns the parsed entries.
  std::vector<WrittenEntry> Archive(
      const std::vector<std::pair<std::wstring, std::string>>& files) {
    // Uses EXPECT rather than ASSERT, so a failed step still lets ParseArchive report what was
    // written.
    ZipHandle* zip = ZipWriter::Create(_folder / L"out.zip");
    EXPECT_NE(zip, nullptr);
    int index = 0;
    for (const auto& file : files) {
      // Sources get numbered file names, so entry names can repeat or hold characters a file name
      // cannot, such as "dir.zip/readme".
      const std::wstring source = Source(L"source" + std::to_wstring(index++), file.second);
      EXPECT_EQ(ZipWriter::AddItem(zip, file.first, source), kZipOk);
    }
    EXPECT_EQ(ZipWriter::Close(zip), kZipOk);
    return ParseArchive(ReadRawFile(_folder / L"out.zip"));
  }

  ScratchFolder _folder;
};

// One deflated text file with fixed times, archived ten hours east of UTC.
TEST_F(ZipWriterTest, WritesFinalSizesCrcAndTimestampsIntoBothHeaders) {
  std::string text;
  // 2,000 lines cycling through 17 variants, repetitive enough to pass the quarter-size check.
  for (int i = 0; i < 2000; ++i) text += "line " + std::to_string(i % 17) + " of the timeline\n";
  const std::wstring source = Source(L"text.txt", text);
  VXWINScopedHandle file(CreateFileW(source.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                     OPEN_EXISTING, 0, nullptr));
  ASSERT_NE(file.Get(), INVALID_HANDLE_VALUE);
  const FILETIME modified = UtcFileTime(2021, 3, 4, 5, 6, 8);
  // Past 2037, so the Unix access time goes through the clamp.
  const FILETIME accessed = UtcFileTime(2040, 2, 3, 4, 5, 6);
  ASSERT_TRUE(SetFileTime(file.Get(), nullptr, &accessed, &modified));
  // Closed before the writer opens the source, since this handle allowed no sharing.
  file.Reset();
  BY_HANDLE_FILE_INFORMATION facts{};
  VXWINScopedHandle reading(CreateFileW(source.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, 0, nullptr));
  // The creation time is whatever the file system gave the new file, so it is read back for the
  // expected value.
  GetFileInformationByHandle(reading.Get(), &facts);
  reading.Reset();

  // Must be in place before AddItem, where the source's times are converted.
  ScopedEastZone zone;
  ZipHandle* zip = ZipWriter::Create(_folder / L"out.zip");
  ASSERT_NE(zip, nullptr);
  EXPECT_EQ(ZipWriter::AddItem(zip, L"dir\\file.txt", source), kZipOk);
  EXPECT_EQ(ZipWriter::Close(zip), kZipOk);
  const std::string bytes = ReadRawFile(_folder / L"out.zip");
  const std::vector<WrittenEntry> entries = ParseArchive(bytes);
  ASSERT_EQ(entries.size(), 1u);
  const WrittenEntry& entry = entries[0];

  EXPECT_EQ(entry.localOffset, 0u);
  EXPECT_EQ(entry.madeBy, 0x0B17);
  EXPECT_EQ(entry.needed, 20);
  // The provisional flags are gone: a finished deflated entry carries 2.
  EXPECT_EQ(entry.flags, 2);
  EXPECT_EQ(entry.method, 8);
  EXPECT_EQ(entry.name, "dir/file.txt");
  EXPECT_EQ(entry.crc, Crc(text));
  EXPECT_EQ(entry.uncompressedSize, text.size());
  EXPECT_LT(entry.compressedSize, text.size() / 4);
  EXPECT_EQ(RawInflate(entry.data, text.size()), text);
  // DOS stamps are local time, 15:06:08 in the east zone; "UT" times are UTC.
  EXPECT_EQ(entry.dosDate, (41 << 9) | (3 << 5) | 4);
  // Seconds are stored halved, so 8 s becomes 4.
  EXPECT_EQ(entry.dosTime, (15 << 11) | (6 << 5) | 4);
  // The access time lies past 2037 and keeps only its time of day.
  EXPECT_EQ(entry.localExtra, std::string("UT\x0D\x00\x07", 5) + Le32(1614834368) +
                                  Le32(2145845106) + Le32(UnixTimeOf(facts.ftCreationTime)));
  // The central extra repeats only the modification time: 2021-03-04 05:06:08 UTC is 1614834368.
  EXPECT_EQ(entry.centralExtra, std::string("UT\x05\x00\x07", 5) + Le32(1614834368));
  // A writable, non-executable file: 0x8000 | 0x100 | 0x80 = 0x8180.
  EXPECT_EQ(entry.externalAttributes,
            (0x8180u << 16) | (facts.dwFileAttributes & 0x37));
  // A 30-byte local header, the 12-byte name, a 17-byte extra and the data, then a 46-byte central
  // header, the name again, a 9-byte extra and the 22-byte end record.
  EXPECT_EQ(bytes.size(), 30 + 12 + 17 + entry.compressedSize + 46 + 12 + 9 + 22);
}

// Each name carries the method expected from it. Case does not matter, the suffix must follow the
// last dot, and a name without a matching suffix is deflated.
TEST_F(ZipWriterTest, StoresArchivesAndPackedFilesByNameAndDeflatesTheRest) {
  const std::string content = "some content that is the same in every file, repeated, repeated";
  const std::vector<std::pair<std::wstring, int>> cases = {
      {L"photo.JPG", 8}, {L"old.ZIP", 0},      {L"x.tgz", 0},    {L"a.z", 0},
      {L"b.Gz", 0},      {L"c.lzh", 0},        {L"d.arj", 0},    {L"e.zoo", 0},
      {L"f.ARC", 0},     {L"noext", 8},        {L".profile", 8}, {L"archive.tar.gz", 0},
      {L"dir.zip/readme", 8}, {L"zip", 8}};
  std::vector<std::pair<std::wstring, std::string>> files;
  // Every file has the same content, so every CRC must equal the same value.
  for (const auto& c : cases) files.emplace_back(c.first, content);
  const std::vector<WrittenEntry> entries = Archive(files);
  ASSERT_EQ(entries.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const WrittenEntry& entry = entries[i];
    SCOPED_TRACE(entry.name);
    EXPECT_EQ(entry.method, cases[i].second);
    EXPECT_EQ(entry.flags, cases[i].second == 8 ? 2 : 0);
    EXPECT_EQ(entry.crc, Crc(content));
    const std::string data =
        entry.method == 0 ? entry.data : RawInflate(entry.data, entry.uncompressedSize);
    EXPECT_EQ(data, content);
  }
}

// The stored entry has no data at all, while the deflated one holds a short finished stream that
// inflates to nothing; both have CRC and size 0.
TEST_F(ZipWriterTest, EmptySourceGivesSizeZeroAndCrcZero) {
  const std::vector<WrittenEntry> entries = Archive({{L"empty.txt", ""}, {L"empty.zip", ""}});
  ASSERT_EQ(entries.size(), 2u);
  for (const WrittenEntry& entry : entries) {
    EXPECT_EQ(entry.uncompressedSize, 0u);
    EXPECT_EQ(entry.crc, 0u);
  }
  EXPECT_EQ(entries[1].compressedSize, 0u);
  EXPECT_EQ(RawInflate(entries[0].data, 0), "");
}

// No entries, so the file is the end record alone: its signature followed by 18 zero bytes of
// counts, sizes, offset and comment length.
TEST_F(ZipWriterTest, ArchiveWithoutFilesIsTheEndRecordAlone) {
  ZipHandle* zip = ZipWriter::Create(_folder / L"empty.zip");
  ASSERT_NE(zip, nullptr);
  EXPECT_EQ(ZipWriter::Close(zip), kZipOk);
  EXPECT_EQ(ReadRawFile(_folder / L"empty.zip"),
            std::string("PK\x05\x06", 4) + std::string(18, '\0'));
}

// Refusals do not set the writer's sticky error, so an add after them still succeeds; only the
// 259-character name is kept.
TEST_F(ZipWriterTest, FailedAddsLeaveNoEntryAndReportTheirCode) {
  const std::wstring source = Source(L"a.txt", "abc");
  ZipHandle* zip = ZipWriter::Create(_folder / L"out.zip");
  ASSERT_NE(zip, nullptr);

  EXPECT_EQ(ZipWriter::AddItem(zip, L"missing.txt", _folder / L"missing.txt"), kZipCannotOpenFile);
  EXPECT_EQ(g_zipWriterLastError, kZipCannotOpenFile);
  char text[1000];
  // 25 is the full length of the copied text.
  EXPECT_EQ(ZipErrorText(kZipLastWriterResult, text), 25);
  EXPECT_STREQ(text, "Couldn't create/open file");

  EXPECT_EQ(ZipWriter::AddItem(zip, L"", source), kZipBadArguments);
  EXPECT_EQ(ZipWriter::AddItem(zip, std::wstring(260, L'n'), source), kZipBadArguments);
  EXPECT_EQ(ZipWriter::AddItem(nullptr, L"a.txt", source), kZipBadArguments);
  EXPECT_EQ(ZipWriter::AddItem(zip, std::wstring(259, L'n'), source), kZipOk);
  EXPECT_EQ(g_zipWriterLastError, kZipOk);
  EXPECT_EQ(ZipWriter::Close(zip), kZipOk);

  const std::vector<WrittenEntry> entries = ParseArchive(ReadRawFile(_folder / L"out.zip"));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, std::string(259, 'n'));
  // Closing a null handle only reports kZipBadArguments.
  EXPECT_EQ(ZipWriter::Close(nullptr), kZipBadArguments);
}

TEST_F(ZipWriterTest, RefusesReaderHandlesAndMissingFolders) {
  // A reader handle on the stack: Close must refuse it without deleting it.
  ZipHandle reader(std::unique_ptr<ZipReader>(new ZipReader));
  EXPECT_EQ(ZipWriter::AddItem(&reader, L"a.txt", Source(L"a.txt", "a")), kZipMixedKinds);
  EXPECT_EQ(ZipWriter::Close(&reader), kZipMixedKinds);
  EXPECT_EQ(g_zipWriterLastError, kZipMixedKinds);

  // CreateFileW does not create folders, so the missing one makes Create fail and stays absent.
  EXPECT_EQ(ZipWriter::Create(_folder / L"missing\\out.zip"), nullptr);
  EXPECT_EQ(g_zipWriterLastError, kZipCannotOpenFile);
  EXPECT_FALSE(TestPathExists(_folder / L"missing"));
}

// Sets the end of file at exactly 2^32 bytes without writing data. ReadFacts refuses it before any
// header, so the archive holds only the end record.
TEST_F(ZipWriterTest, SourcesOfFourGibibytesAreRefused) {
  const std::wstring path = _folder / L"huge.bin";
  VXWINScopedHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_NE(file.Get(), INVALID_HANDLE_VALUE);
  LARGE_INTEGER size;
  size.QuadPart = 0x100000000LL;
  ASSERT_TRUE(SetFilePointerEx(file.Get(), size, nullptr, FILE_BEGIN));
  ASSERT_TRUE(SetEndOfFile(file.Get()));
  file.Reset();

  ZipHandle* zip = ZipWriter::Create(_folder / L"out.zip");
  ASSERT_NE(zip, nullptr);
  EXPECT_EQ(ZipWriter::AddItem(zip, L"huge.bin", path), kZipBadArguments);
  EXPECT_EQ(ZipWriter::Close(zip), kZipOk);
  EXPECT_EQ(ReadRawFile(_folder / L"out.zip").size(), kZipEndRecordSize);
}

// Fills the writer to 65,535 entries from one empty stored source. The next add is refused before
// anything is written, so its name never reaches the file and both end-record counts read 0xFFFF.
TEST_F(ZipWriterTest, EntriesPastWhatTheEndRecordCountsAreRefused) {
  const std::wstring source = Source(L"empty.gz", "");
  ZipHandle* zip = ZipWriter::Create(_folder / L"out.zip");
  ASSERT_NE(zip, nullptr);
  int added = 0;
  for (int i = 0; i < 0xFFFF; ++i) {
    if (ZipWriter::AddItem(zip, std::to_wstring(i) + L".gz", source) == kZipOk) ++added;
  }
  EXPECT_EQ(added, 0xFFFF);
  EXPECT_EQ(ZipWriter::AddItem(zip, L"one-more.gz", source), kZipBadArguments);
  EXPECT_EQ(ZipWriter::Close(zip), kZipOk);
  const std::string bytes = ReadRawFile(_folder / L"out.zip");
  ASSERT_GE(bytes.size(), kZipEndRecordSize);
  const std::string end = bytes.substr(bytes.size() - kZipEndRecordSize);
  EXPECT_EQ(end.substr(8, 4), Le16(0xFFFF) + Le16(0xFFFF));
  EXPECT_EQ(bytes.find("one-more"), std::string::npos);
}

TEST_F(ZipWriterTest, ExternalAttributesCarryModeAndWindowsBits) {
  // 100 bytes laid out to pass IsExecutable: the marker in bytes 0 and 1, offset 40 in byte 36 (40
  // + 52 < 100), and an accepted signature at 40.
  std::string marked(100, '\0');
  marked[0] = '\xAD';
  marked[1] = '\x54';
  marked[36] = 40;
  marked.replace(40, 4, std::string("PE\0\0", 4));
  // The same bytes with another marker, which IsExecutable rejects, so this entry gets no execute
  // bit.
  std::string windowsProgram = marked;
  windowsProgram[0] = 'M';
  windowsProgram[1] = 'Z';
  const std::wstring locked = Source(L"locked.txt", "read only");
  ASSERT_TRUE(SetFileAttributesW(locked.c_str(),
                                 FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  const DWORD lockedAttributes = GetFileAttributesW(locked.c_str());
  ASSERT_TRUE(lockedAttributes & FILE_ATTRIBUTE_HIDDEN);

  ZipHandle* zip = ZipWriter::Create(_folder / L"out.zip");
  ASSERT_NE(zip, nullptr);
  EXPECT_EQ(ZipWriter::AddItem(zip, L"marked", Source(L"marked", marked)), kZipOk);
  EXPECT_EQ(ZipWriter::AddItem(zip, L"program.exe", Source(L"program.exe", windowsProgram)),
            kZipOk);
  EXPECT_EQ(ZipWriter::AddItem(zip, L"locked.txt", locked), kZipOk);
  EXPECT_EQ(ZipWriter::Close(zip), kZipOk);
  const std::vector<WrittenEntry> entries = ParseArchive(ReadRawFile(_folder / L"out.zip"));
  ASSERT_EQ(entries.size(), 3u);
  // 0x8000 | 0x100 | 0x80 | 0x40 = 0x81C0; without execute it is 0x8180, and read-only drops
  // write, giving 0x8100.
  EXPECT_EQ(entries[0].externalAttributes >> 16, 0x81C0u);
  EXPECT_EQ(entries[1].externalAttributes >> 16, 0x8180u);
  EXPECT_EQ(entries[2].externalAttributes, (0x8100u << 16) | (lockedAttributes & 0x37));
  // Read-only and hidden are the two lowest Windows attribute bits and survive the 0x37 mask.
  EXPECT_EQ(entries[2].externalAttributes & 0x03, 0x03u);
}

// Known codes, one positive code missing from the table, and a negative reader code with no text
// of its own.
TEST(ZipErrorTextTest, GivesTheTextOfEachCode) {
  const std::vector<std::pair<int, const char*>> cases = {
      {0, "Success"},
      {0x100, "Culdn't duplicate handle"},
      {0x700, "Zipfile is corrupt or not a zipfile"},
      {0x50000, "Caller: additions to the zip have already been ended"},
      {0x5000000, "Zip-bug: an internal error during flation"},
      {0x90000, "unknown zip result code"},
      {-103, "unknown zip result code"}};
  for (const auto& c : cases) {
    // Prefilled, so the test shows the text is written over it and terminated.
    char text[1000] = "untouched";
    EXPECT_EQ(ZipErrorText(c.first, text), static_cast<int>(std::strlen(c.second)));
    EXPECT_STREQ(text, c.second);
    // A null buffer still returns the length, so a caller can size a buffer first.
    EXPECT_EQ(ZipErrorText(c.first, nullptr), static_cast<int>(std::strlen(c.second)));
  }
  // Set directly to show that code 1 is redirected to the writer's last result.
  g_zipWriterLastError = kZipMixedKinds;
  char text[1000];
  ZipErrorText(kZipLastWriterResult, text);
  EXPECT_STREQ(text, "Caller: mixing creation and opening of zip");
}

}  // namespace
