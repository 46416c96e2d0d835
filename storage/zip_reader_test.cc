/*
 * Tests ZipReader against archives from ZipWriter and against archives built byte by byte, where
 * the hand-built ones give layouts the writer never makes: stubs, extra fields, odd attributes,
 * damaged data and hostile names and offsets. The fixture writes the bytes to a scratch file,
 * opens a ZipReader on it, and wraps it in a ZipHandle. The static GetItemInfo and Close calls go
 * through that handle, while ExtractItem goes through a raw pointer kept beside it. Expected
 * results are checked, and so are the file trees left in the target folder and in the scratch
 * folder.
 */
#include "storage/zip_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <set>
#include <vector>

#include "storage/zip_format.h"
#include "storage/zip_result.h"
#include "platform/raw_files_for_tests.h"
#include "storage/scratch_folder_for_tests.h"
#include "storage/zip_test_support.h"
#include "storage/zip_writer.h"

namespace {

// Produces a raw deflate stream (negative window bits, so no zlib header or trailer), which is the
// form a zip item with method 8 stores. The output is sized by deflateBound, so a single Z_FINISH
// call can finish the stream before it is cut to total_out.
std::string RawDeflate(const std::string& data) {
  z_stream stream{};
  deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// One item of a hand-made archive, for layouts the writer never produces.
struct HandItem {
  HandItem(std::string itemName, std::string itemData, std::uint32_t itemExternal = 0,
           bool itemDeflate = false, std::string itemLocalExtra = std::string())
      : name(std::move(itemName)),
        data(std::move(itemData)),
        external(itemExternal),
        deflate(itemDeflate),
        localExtra(std::move(itemLocalExtra)) {}

  std::string name;
  std::string data;
  std::uint32_t external;
  bool deflate;
  std::string localExtra;
  std::uint16_t dosTime = 0x6000;  // 12:00:00
  std::uint16_t dosDate = 0x5A21;  // 2025-01-01
};

// Lays out the local headers with their data, then the central directory, then the end record.
// Each local header's offset is local.size() taken before the item is appended. Offsets count from
// the first local header and not from the start of the file, so a non-empty stub moves every
// stored offset by its own length. The CRC covers the uncompressed data; the sizes are those of
// the stored and the original bytes.
std::string BuildArchive(const std::vector<HandItem>& items, const std::string& stub = "") {
  std::string local;
  std::string central;
  for (const HandItem& item : items) {
    const std::string stored = item.deflate ? RawDeflate(item.data) : item.data;
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(item.data.data()),
              static_cast<uInt>(item.data.size())));
    // Fields shared by both headers, from the flags word to the name length. They sit at local
    // offset 6 and at central offset 8, which is why a central field lies 2 bytes after its local
    // twin.
    const std::string facts = Le16(0) + Le16(item.deflate ? 8 : 0) + Le16(item.dosTime) +
                              Le16(item.dosDate) + Le32(crc) +
                              Le32(static_cast<std::uint32_t>(stored.size())) +
                              Le32(static_cast<std::uint32_t>(item.data.size())) +
                              Le16(static_cast<std::uint16_t>(item.name.size()));
    // After the shared fields come extra length, comment length, disk and internal attributes, all
    // zero, then the external attributes and the local header's offset. The fixed part is 46 bytes
    // and the name follows.
    central += Le32(kZipCentralHeaderSignature) + Le16(20) + Le16(20) + facts + Le16(0) +
               Le16(0) + Le16(0) + Le16(0) + Le32(item.external) +
               Le32(static_cast<std::uint32_t>(local.size())) + item.name;
    // A 30-byte fixed part, then the name, the optional extra field and the stored bytes. Only the
    // local header carries an extra field.
    local += Le32(kZipLocalHeaderSignature) + Le16(20) + facts +
             Le16(static_cast<std::uint16_t>(item.localExtra.size())) + item.name +
             item.localExtra + stored;
  }
  const auto count = static_cast<std::uint16_t>(items.size());
  // The end record is 22 bytes: signature, both disk numbers zero, the item count twice, directory
  // size, directory offset and a zero comment length.
  return stub + local + central + Le32(kZipEndRecordSignature) + Le32(0) + Le16(count) +
         Le16(count) + Le32(static_cast<std::uint32_t>(central.size())) +
         Le32(static_cast<std::uint32_t>(local.size())) + Le16(0);
}

// Relative paths with '/' separators, for comparing trees. Errors are ignored, so a missing folder
// gives an empty set.
std::set<std::wstring> Listing(const std::wstring& folder) {
  std::set<std::wstring> names;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ignored)) {
    names.insert(std::filesystem::relative(entry.path(), folder).generic_wstring());
  }
  return names;
}

std::uint64_t Ticks(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Moves Unix seconds to the FILETIME epoch and scales them to 100-ns ticks. For example, 0 seconds
// gives 116444736000000000 ticks.
std::uint64_t TicksOfUnix(std::uint32_t seconds) {
  return (static_cast<std::uint64_t>(seconds) + 11644473600ULL) * 10000000;
}

class ZipReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _target = _folder / L"target";
    CreateDirectoryW(_target.c_str(), nullptr);
  }
  // Tests that close _zip themselves set it to null afterwards, so the handle is not closed a
  // second time here.
  void TearDown() override { ZipReader::Close(_zip); }

  // Opens the archive bytes as a reader handle extracting into _target.
  int Open(const std::string& bytes) {
    WriteRawFile(_folder / L"archive.zip", bytes);
    // When Open fails the reader is destroyed here, and _zip and _reader keep whatever they held
    // before.
    std::unique_ptr<ZipReader> reader(new ZipReader);
    const int opened = reader->Open(_folder / L"archive.zip");
    if (opened != kZipOk) return opened;
    reader->SetBaseFolder(_target + L"\\");
    // ExtractItem is not static, so the raw pointer is kept. It stays valid only while _zip owns
    // the reader.
    _reader = reader.get();
    _zip = new ZipHandle(std::move(reader));
    return kZipOk;
  }

  int Count() {
    ZipItemRecord record;
    // Index -1 asks for the item count, which comes back in record.index.
    EXPECT_EQ(ZipReader::GetItemInfo(_zip, -1, &record), kZipOk);
    return record.index;
  }

  // Extracts every item under its own name; returns each item's result.
  std::vector<int> ExtractAll() {
    std::vector<int> results;
    const int count = Count();
    for (int i = 0; i < count; ++i) {
      ZipItemRecord record;
      const int info = ZipReader::GetItemInfo(_zip, i, &record);
      // Each item is extracted under the name the reader itself reports, so the name checks inside
      // ExtractItem see the archive's own names. A failed GetItemInfo result is recorded in place
      // of an extraction.
      results.push_back(info != kZipOk ? info : _reader->ExtractItem(i, record.name));
    }
    return results;
  }

  std::string WrittenArchive(const std::vector<std::pair<std::wstring, std::string>>& files) {
    ZipHandle* zip = ZipWriter::Create(_folder / L"written.zip");
    int index = 0;
    for (const auto& file : files) {
      // Source files go into the scratch folder as source0, source1 and so on.
      // RecordCarriesSizesNameAndTimes reads source0's times.
      const std::wstring source = _folder / (L"source" + std::to_wstring(index++));
      WriteRawFile(source, file.second);
      EXPECT_EQ(ZipWriter::AddItem(zip, file.first, source), kZipOk);
    }
    EXPECT_EQ(ZipWriter::Close(zip), kZipOk);
    return ReadRawFile(_folder / L"written.zip");
  }

  ScratchFolder _folder;
  std::wstring _target;
  ZipHandle* _zip = nullptr;
  ZipReader* _reader = nullptr;
};

// A fixed linear congruential sequence. Every third byte is 'a' and the rest are the state's top
// byte, so the content repeats from run to run.
std::string MixedBytes(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t state = 12345;
  for (std::size_t i = 0; i < size; ++i) {
    state = state * 1103515245 + 12345;
    bytes[i] = static_cast<char>(i % 3 == 0 ? 'a' : state >> 24);
  }
  return bytes;
}

TEST_F(ZipReaderTest, ExtractsWhatTheWriterWroteByteForByte) {
  const std::string json = "{\"title\":\"timeline\"}";
  const std::string image = MixedBytes(70000);
  const std::string inner = MixedBytes(20000);
  const std::string archive = WrittenArchive({{L"timeline.json", json},
                                              {L"images/a.png", image},
                                              {L"nested\\deeper\\b.zip", inner},
                                              {L"empty.txt", ""}});
  // The second pass puts 1234 bytes in front of the archive, so every offset the archive stores is
  // 1234 short of the real file position.
  for (const std::string& stub : {std::string(), std::string(1234, 'S')}) {
    SCOPED_TRACE(stub.size());
    ASSERT_EQ(Open(stub + archive), kZipOk);
    ASSERT_EQ(Count(), 4);
    EXPECT_THAT(ExtractAll(), ::testing::Each(kZipOk));
    EXPECT_EQ(ReadRawFile(_target + L"\\timeline.json"), json);
    EXPECT_EQ(ReadRawFile(_target + L"\\images\\a.png"), image);
    EXPECT_EQ(ReadRawFile(_target + L"\\nested\\deeper\\b.zip"), inner);
    // A zero-size item creates no file, so empty.txt is missing from the listing as well.
    EXPECT_FALSE(TestPathExists(_target + L"\\empty.txt"));
    EXPECT_EQ(Listing(_target), (std::set<std::wstring>{L"timeline.json", L"images",
                                                        L"images/a.png", L"nested",
                                                        L"nested/deeper",
                                                        L"nested/deeper/b.zip"}));
    // The target is emptied between passes so the second listing reflects only the second
    // extraction.
    ZipReader::Close(_zip);
    _zip = nullptr;
    std::filesystem::remove_all(_target);
    CreateDirectoryW(_target.c_str(), nullptr);
  }
}

TEST_F(ZipReaderTest, RecordCarriesSizesNameAndTimes) {
  const std::string archive = WrittenArchive({{L"dir\\file.txt", std::string(5000, 'x')}});
  ASSERT_EQ(Open(archive), kZipOk);
  ZipItemRecord record;
  ASSERT_EQ(ZipReader::GetItemInfo(_zip, 0, &record), kZipOk);
  EXPECT_EQ(record.index, 0);
  // The writer was given a backslash; the record reports '/'.
  EXPECT_EQ(record.name, L"dir/file.txt");
  EXPECT_EQ(record.uncompressedSize, 5000);
  // 5000 equal bytes deflate to far less than 100.
  EXPECT_LT(record.compressedSize, 100);
  // The archive bit is masked out because items may carry it.
  EXPECT_EQ(record.attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE),
            static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
  WIN32_FILE_ATTRIBUTE_DATA source{};
  ASSERT_TRUE(GetFileAttributesExW((_folder / L"source0").c_str(), GetFileExInfoStandard,
                                   &source));
  // Both times are cut to whole seconds before they are compared.
  EXPECT_EQ(Ticks(record.modificationTime) / 10000000,
            Ticks(source.ftLastWriteTime) / 10000000);
}

TEST_F(ZipReaderTest, RefusesBadIndexesAndWriterHandles) {
  ASSERT_EQ(Open(BuildArchive({{"a.txt", "a"}, {"b.txt", "b"}})), kZipOk);
  ZipItemRecord record;
  EXPECT_EQ(ZipReader::GetItemInfo(_zip, 2, &record), kZipBadArguments);
  EXPECT_EQ(g_zipReaderLastError, kZipBadArguments);
  EXPECT_EQ(ZipReader::GetItemInfo(_zip, -2, &record), kZipBadArguments);
  EXPECT_EQ(ZipReader::GetItemInfo(nullptr, 0, &record), kZipBadArguments);
  // ExtractItem refuses index 2 of 2 items in the same way GetItemInfo does.
  EXPECT_EQ(_reader->ExtractItem(2, L"x"), kZipBadArguments);
  // Going back to an earlier item starts over from the first.
  EXPECT_EQ(ZipReader::GetItemInfo(_zip, 1, &record), kZipOk);
  EXPECT_EQ(record.name, L"b.txt");
  EXPECT_EQ(ZipReader::GetItemInfo(_zip, 0, &record), kZipOk);
  EXPECT_EQ(record.name, L"a.txt");
  EXPECT_EQ(g_zipReaderLastError, kZipOk);

  ZipHandle* writer = ZipWriter::Create(_folder / L"w.zip");
  // A writer's handle is refused with kZipMixedKinds by both static calls.
  EXPECT_EQ(ZipReader::GetItemInfo(writer, 0, &record), kZipMixedKinds);
  EXPECT_EQ(ZipReader::Close(writer), kZipMixedKinds);
  ZipWriter::Close(writer);
}

TEST_F(ZipReaderTest, OpeningFindsTheEndRecordOnlyWhereItMayBe) {
  const std::string archive = WrittenArchive({{L"a.txt", "alpha"}});
  std::string longestComment = archive;
  // The comment-length field is the end record's last two bytes. 0xFFE9 with 22 record bytes puts
  // the record's start exactly 65535 bytes from the file's end, and one byte more must not be
  // found.
  longestComment[longestComment.size() - 2] = '\xE9';  // 65,513
  longestComment[longestComment.size() - 1] = '\xFF';
  longestComment += std::string(65513, 'c');
  std::string tooLongComment = archive;
  tooLongComment[tooLongComment.size() - 2] = '\xEA';  // 65,514
  tooLongComment[tooLongComment.size() - 1] = '\xFF';
  tooLongComment += std::string(65514, 'c');
  std::string secondDisk = archive;
  // The end record starts 22 bytes from the end, so size - 18 is its offset 4 (a disk number), and
  // size - 12 is offset 10 (the total count).
  secondDisk[secondDisk.size() - 18] = 1;
  std::string countsDiffer = archive;
  countsDiffer[countsDiffer.size() - 12] = 2;
  std::string directoryPastEnd = archive;
  // Offset 17 is the second byte of the directory offset. Setting it to 0x10 adds 4096, which
  // points past the file.
  directoryPastEnd[directoryPastEnd.size() - 5] = 0x10;

  const std::vector<std::pair<std::string, int>> cases = {
      {archive, kZipOk},
      {longestComment, kZipOk},
      {tooLongComment, -1},
      {archive.substr(archive.size() - 22), -1},
      {std::string(5000, 'x'), -1},
      {"", -1},
      {secondDisk, -103},
      {countsDiffer, -103},
      {directoryPastEnd, -103}};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    WriteRawFile(_folder / L"case.zip", cases[i].first);
    ZipReader reader;
    EXPECT_EQ(reader.Open(_folder / L"case.zip"), cases[i].second);
    EXPECT_EQ(g_zipOpenError, cases[i].second);
  }
  ZipReader reader;
  EXPECT_EQ(reader.Open(_folder / L"missing.zip"), kZipCannotOpenFile);
  // One reader is reused: a failed Open leaves it free to open again, while a second Open after a
  // successful one is refused.
  ASSERT_EQ(reader.Open(_folder / L"case.zip"), -103);
  WriteRawFile(_folder / L"case.zip", archive);
  ASSERT_EQ(reader.Open(_folder / L"case.zip"), kZipOk);
  EXPECT_EQ(reader.Open(_folder / L"case.zip"), kZipNotInitialised);
}

TEST_F(ZipReaderTest, LocalHeaderThatDisagreesWithTheDirectoryIsCorrupt) {
  const std::string archive = BuildArchive({{"a.txt", "alpha"}});
  const std::vector<std::pair<std::size_t, char>> patches = {
      {8, 8},   // method
      {14, 1},  // CRC
      {18, 9},  // compressed size
      {22, 9},  // uncompressed size
      {26, 6},  // name length
      {0, 'X'}  // signature
  };
  for (const auto& patch : patches) {
    SCOPED_TRACE(patch.first);
    std::string damaged = archive;
    // Each patch makes one local-header field disagree with the central header, or breaks the
    // signature. Item info and extraction must then both fail, and no file may be left behind.
    damaged[patch.first] = patch.second;
    ASSERT_EQ(Open(damaged), kZipOk);
    ZipItemRecord record;
    EXPECT_EQ(ZipReader::GetItemInfo(_zip, 0, &record), kZipCorrupt);
    EXPECT_EQ(_reader->ExtractItem(0, L"a.txt"), kZipCorrupt);
    EXPECT_FALSE(TestPathExists(_target + L"\\a.txt"));
    ZipReader::Close(_zip);
    _zip = nullptr;
  }
  // With sizes in a data descriptor the local CRC and sizes are not compared.
  std::string described = archive;
  // Byte 6 is the low byte of the flags; 8 sets bit 3. Byte 14 then damages the local CRC, which
  // must be ignored while that bit is set.
  described[6] = 8;
  described[14] = 1;
  ASSERT_EQ(Open(described), kZipOk);
  EXPECT_EQ(_reader->ExtractItem(0, L"a.txt"), kZipOk);
  EXPECT_EQ(ReadRawFile(_target + L"\\a.txt"), "alpha");
}

TEST_F(ZipReaderTest, FoldersAndNestedNamesAreCreatedBelowTheBase) {
  // The first three names end in '/'. External 0x10 marks a folder in the Windows way; the other
  // two carry a different value and none. All three come out as empty folders, and a/b/c.txt
  // creates its parents.
  ASSERT_EQ(Open(BuildArchive({{"docs/", "", 0x10},
                               {"unix/", "", 0x41ED0000},
                               {"META-INF/", ""},
                               {"a/b/c.txt", "deep", 0, true},
                               {"empty.txt", ""}})),
            kZipOk);
  EXPECT_THAT(ExtractAll(), ::testing::Each(kZipOk));
  EXPECT_EQ(Listing(_target), (std::set<std::wstring>{L"docs", L"unix", L"META-INF", L"a",
                                                      L"a/b", L"a/b/c.txt"}));
  EXPECT_TRUE(GetFileAttributesW((_target + L"\\docs").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(ReadRawFile(_target + L"\\a\\b\\c.txt"), "deep");
}

TEST_F(ZipReaderTest, TimesComeFromTheTimestampFieldWhereItHasThem) {
  // Flags 3: modification and access times only; creation stays the DOS time.
  const std::string extra = std::string("XX\x02\x00zz", 6) + "UT" + Le16(9) + "\x03" +
                            Le32(1614834368) + Le32(1600000000);
  ASSERT_EQ(Open(BuildArchive({{"t.txt", "times", 0, false, extra}})), kZipOk);
  ZipItemRecord record;
  ASSERT_EQ(ZipReader::GetItemInfo(_zip, 0, &record), kZipOk);
  FILETIME dos{};
  DosDateTimeToFileTime(0x5A21, 0x6000, &dos);
  EXPECT_EQ(Ticks(record.modificationTime), TicksOfUnix(1614834368));
  EXPECT_EQ(Ticks(record.accessTime), TicksOfUnix(1600000000));
  EXPECT_EQ(Ticks(record.creationTime), Ticks(dos));

  ASSERT_EQ(_reader->ExtractItem(0, L"t.txt"), kZipOk);
  WIN32_FILE_ATTRIBUTE_DATA written{};
  ASSERT_TRUE(GetFileAttributesExW((_target + L"\\t.txt").c_str(), GetFileExInfoStandard,
                                   &written));
  EXPECT_EQ(Ticks(written.ftLastWriteTime), TicksOfUnix(1614834368));

  // A field cut short gives only the times that fit inside it.
  const std::string cut = "UT" + Le16(5) + "\x07" + Le32(1614834368) + Le32(1600000000);
  ZipReader::Close(_zip);
  _zip = nullptr;
  ASSERT_EQ(Open(BuildArchive({{"t.txt", "times", 0, false, cut}})), kZipOk);
  ASSERT_EQ(ZipReader::GetItemInfo(_zip, 0, &record), kZipOk);
  EXPECT_EQ(Ticks(record.modificationTime), TicksOfUnix(1614834368));
  EXPECT_EQ(Ticks(record.accessTime), Ticks(dos));
}

TEST_F(ZipReaderTest, HiddenIsKeptAndReadOnlyDropped) {
  // 0x22 is hidden plus archive, and 0x01 is read-only.
  ASSERT_EQ(Open(BuildArchive({{"hidden.txt", "h", 0x22}, {"locked.txt", "l", 0x01}})),
            kZipOk);
  EXPECT_THAT(ExtractAll(), ::testing::Each(kZipOk));
  EXPECT_TRUE(GetFileAttributesW((_target + L"\\hidden.txt").c_str()) & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_FALSE(GetFileAttributesW((_target + L"\\locked.txt").c_str()) &
               FILE_ATTRIBUTE_READONLY);
}

TEST_F(ZipReaderTest, DamagedDataFailsTheExtraction) {
  const std::string text = MixedBytes(40000);
  const std::string good = BuildArchive({{"s.txt", text}, {"d.txt", text, 0, true}});
  // Each local header here is 30 bytes plus a 5-character name. The stored item's data starts at
  // 35, and the deflated item's header follows its 40000 data bytes.
  const std::size_t storedData = 30 + 5;
  const std::size_t deflatedData = storedData + text.size() + 30 + 5;
  std::string flippedStored = good;
  flippedStored[storedData + 100] ^= 1;
  std::string flippedDeflated = good;
  flippedDeflated[deflatedData + 2000] ^= 0x55;
  std::string garbageDeflated = good;
  garbageDeflated.replace(deflatedData, 4, "\xFF\xFF\xFF\xFF");

  ASSERT_EQ(Open(good), kZipOk);
  EXPECT_THAT(ExtractAll(), ::testing::ElementsAre(kZipOk, kZipOk));
  EXPECT_EQ(ReadRawFile(_target + L"\\d.txt"), text);
  // Each variant damages only one of the two items, so exactly one result must be kZipCorrupt and
  // the other kZipOk. The stored variant is caught by CRC; the deflated ones by inflate or CRC.
  for (const std::string& damaged : {flippedStored, flippedDeflated, garbageDeflated}) {
    ZipReader::Close(_zip);
    _zip = nullptr;
    ASSERT_EQ(Open(damaged), kZipOk);
    const std::vector<int> results = ExtractAll();
    EXPECT_EQ(std::count(results.begin(), results.end(), kZipCorrupt), 1);
    EXPECT_EQ(std::count(results.begin(), results.end(), kZipOk), 1);
  }
}

TEST_F(ZipReaderTest, DataEndingEarlyFailsTheExtraction) {
  // The directory promises more bytes than the stream delivers.
  const std::string text(3000, 'q');
  std::string archive = BuildArchive({{"short.txt", text, 0, true}});
  // Both headers claim one byte more than the stream decodes to. The central header starts after
  // 22 end-record bytes, 46 fixed bytes and the 9-character name, counted back from the end.
  const std::string longer = Le32(3001);
  archive.replace(22, 4, longer);
  const std::size_t central = archive.size() - 22 - 46 - 9;
  archive.replace(central + 24, 4, longer);
  ASSERT_EQ(Open(archive), kZipOk);
  EXPECT_EQ(_reader->ExtractItem(0, L"short.txt"), kZipCorrupt);
}

TEST_F(ZipReaderTest, HostileNamesWriteNothing) {
  std::vector<HandItem> items;
  for (const char* name : {"../evil1.txt", "..\\evil2.txt", "sub/../../evil3.txt",
                           "C:evil4.txt", "x:stream", "/evil5.txt", "\\evil6.txt", "CON",
                           "aux.txt", "sub/LPT1", "dots.", "space ", "a//b.txt"}) {
    items.push_back({name, "payload"});
  }
  // Every name but the last must be refused, including folder items with parent or drive parts.
  items.push_back({"../evildir/", "", 0x10});
  items.push_back({"C:\\evildir2\\", "", 0x10});
  items.push_back({"ok.txt", "fine"});
  ASSERT_EQ(Open(BuildArchive(items)), kZipOk);
  const std::vector<int> results = ExtractAll();
  ASSERT_EQ(results.size(), items.size());
  for (std::size_t i = 0; i + 1 < results.size(); ++i) {
    EXPECT_EQ(results[i], kZipBadArguments) << items[i].name;
  }
  EXPECT_EQ(results.back(), kZipOk);
  EXPECT_EQ(Listing(_target), std::set<std::wstring>{L"ok.txt"});
  // Nothing may appear outside the target folder either; the scratch folder holds only the archive
  // and target.
  EXPECT_EQ(Listing(_folder.WidePath()),
            (std::set<std::wstring>{L"archive.zip", L"target", L"target/ok.txt"}));
}

// Counts, offsets and sizes of a crafted archive point anywhere; each case
// must fail cleanly, and no item may write more than its claimed size or
// anything outside the target.
TEST_F(ZipReaderTest, HostileLayoutsFailWithoutHarm) {
  // One stored item "a.txt" = "hello": local header at 0, data at 35,
  // central header at 40, end record at 91.
  const std::string one = BuildArchive({{"a.txt", "hello"}});
  auto patched = [&one](std::size_t at, std::uint32_t value) {
    std::string bytes = one;
    bytes.replace(at, 4, Le32(value));
    return bytes;
  };
  auto bothSizes = [&](std::size_t field, std::uint32_t value) {
    // A local field is 2 bytes before its central twin (the header starts at 40), so both headers
    // carry the same value and the headers still agree.
    std::string bytes = patched(field - 2, value);
    bytes.replace(40 + field, 4, Le32(value));
    return bytes;
  };
  std::string manyItems = one;
  // The end record starts at 91; offsets 8 and 10 are the two item counts.
  manyItems.replace(91 + 8, 4, Le16(0xFFFF) + Le16(0xFFFF));
  std::string longName = one;
  // Central header field 28 is the name length, so 0xFFFF runs the name past the file.
  longName.replace(40 + 28, 2, Le16(0xFFFF));
  std::string shared = BuildArchive({{"a.txt", "hello"}, {"b.txt", "bye!!"}});
  // Each item takes 40 local bytes, so the directory starts at 80. The second central header
  // starts at 80 + 51, and its offset field at +42 is pointed at the first item's local header.
  shared.replace(80 + 51 + 42, 4, Le32(0));  // the second header names the first's data
  // 4 MiB of zeros deflate to a few KiB; the directory claims 1,000 bytes.
  std::string bomb = BuildArchive({{"bomb.txt", std::string(4 << 20, '\0'), 0, true}});
  // The central header lies before the end record and the 46 fixed bytes plus the 8-character
  // name. Both uncompressed sizes are set to 1000.
  const std::size_t bombCentral = bomb.size() - 22 - 46 - 8;
  bomb.replace(22, 4, Le32(1000));
  bomb.replace(bombCentral + 24, 4, Le32(1000));

  struct Case {
    const char* what;
    std::string bytes;
    int open;
    std::vector<int> items;
  };
  const std::vector<Case> cases = {
      {"count beyond the directory", manyItems, kZipOk, {kZipOk, kZipCorrupt, kZipCorrupt}},
      {"directory offset past the end", patched(91 + 16, 0xFFFFFF00), kZipArchiveInconsistent, {}},
      {"directory size past the end", patched(91 + 12, 0x7FFFFFFF), kZipArchiveInconsistent, {}},
      {"name running past the end", longName, kZipArchiveReadFailed, {}},
      {"local header past the end", patched(40 + 42, 0x7FFFFFF0), kZipOk, {kZipCorrupt}},
      {"compressed size past the end", bothSizes(20, 0xFFFFFFF0), kZipOk, {kZipWriteFailed}},
      {"uncompressed size beyond the data", bothSizes(24, 0x7FFFFFF0), kZipOk, {kZipCorrupt}},
      {"items sharing data", shared, kZipOk, {kZipOk, kZipCorrupt}},
      {"deflate bomb", bomb, kZipOk, {kZipCorrupt}}};
  for (const Case& hostile : cases) {
    SCOPED_TRACE(hostile.what);
    ASSERT_EQ(Open(hostile.bytes), hostile.open);
    // Archives that do not open leave no handle; the fixture keeps _zip null for them.
    if (hostile.open != kZipOk) continue;
    std::vector<int> results;
    for (std::size_t i = 0; i < hostile.items.size(); ++i) {
      ZipItemRecord record;
      const int info = ZipReader::GetItemInfo(_zip, static_cast<int>(i), &record);
      results.push_back(info != kZipOk ? info
                                       : _reader->ExtractItem(static_cast<int>(i), record.name));
    }
    EXPECT_EQ(results, hostile.items);
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(_target, ignored)) {
      // No file may exceed 1000 bytes, the largest size any case claims. For example, the bomb
      // must stop well short of its 4 MiB.
      EXPECT_LE(entry.file_size(ignored), 1000u) << entry.path();
    }
    ZipReader::Close(_zip);
    _zip = nullptr;
    std::filesystem::remove_all(_target);
    CreateDirectoryW(_target.c_str(), nullptr);
  }
  // The loop ends with the target emptied and recreated, so only the archive and the empty target
  // may remain.
  EXPECT_EQ(Listing(_folder.WidePath()), (std::set<std::wstring>{L"archive.zip", L"target"}));
}

}  // namespace
