/*
 * Builds a zip archive file one entry at a time. Create opens the output and wraps a ZipWriter in
 * a handle, AddItem converts the name and calls Add, and Close calls Finish and frees the handle;
 * each records its result in g_zipWriterLastError. Add reads the source's facts through Source and
 * writes a local header with provisional values. It then streams the data stored or deflated while
 * Source keeps the CRC and byte count, seeks back to overwrite the local header's fixed part with
 * the final values, and keeps the Entry. Finish writes one central header per kept Entry and the
 * end record, using the offsets that Write tracked in _position.
 */
#include "storage/zip_writer.h"

#include <time.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

#include "storage/zip_file_io.h"
#include "storage/zip_format.h"
#include "storage/zip_result.h"

// Set by every public entry point before it returns, and read back by ZipErrorText when asked for
// kZipLastWriterResult. It is one global shared by all writers.
int g_zipWriterLastError = 0;

namespace {

constexpr std::uint16_t kVersionMadeBy = 0x0B17;
constexpr std::uint16_t kVersionNeeded = 20;
// Recorded in both headers for a deflated entry once its data is written; stored entries get flags
// 0.
constexpr std::uint16_t kFlagMaximumCompression = 2;
constexpr int kDeflateLevel = 8;
// Counts bytes after conversion to the ANSI code page, so a 260-byte name is refused while 259 is
// accepted.
constexpr std::size_t kMaxNameBytes = 259;
constexpr std::size_t kMaxEntries = 0xFFFF;
// 4 bytes of field id and length, 1 flags byte and three 4-byte Unix times: 4 + 1 + 12 = 17, so
// the field's data length is 13.
constexpr std::size_t kLocalExtraSize = 17;
// The central copy keeps only the modification time: 4 + 1 + 4 = 9, so its data length is 5.
constexpr std::size_t kCentralExtraSize = 9;
// 1980-01-01 00:00, the earliest stamp the DOS format holds.
constexpr std::uint32_t kEarliestDosStamp = 0x00210000;

// Unix mode bits, shifted into the high 16 bits of the external attributes. A writable,
// non-executable file gets 0x8000 | 0x0100 | 0x0080 = 0x8180.
constexpr std::uint32_t kUnixFile = 0x8000;
constexpr std::uint32_t kUnixFolder = 0x4000;
constexpr std::uint32_t kUnixOwnerRead = 0x0100;
constexpr std::uint32_t kUnixOwnerWrite = 0x0080;
constexpr std::uint32_t kUnixOwnerExecute = 0x0040;
// Read-only, hidden, system, folder and archive.
constexpr DWORD kKeptWindowsAttributes = 0x37;

// Files that are archives or compressed already gain nothing from deflate.
bool IsStoredByName(const std::string& name) {
  static const char* const kStoredSuffixes[] = {".Z",   ".zip", ".zoo", ".arc",
                                                ".lzh", ".arj", ".gz",  ".tgz"};
  // Only the text from the last dot on counts. So "archive.tar.gz" matches ".gz", "dir.zip/readme"
  // yields ".zip/readme" and matches nothing, and a name without a dot is deflated.
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string suffix = name.substr(dot);
  for (const char* stored : kStoredSuffixes) {
    // Compared case-insensitively, so ".Z" also matches "a.z" and ".zip" matches "old.ZIP".
    if (suffix.size() == std::strlen(stored) &&
        std::equal(suffix.begin(), suffix.end(), stored, [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) ==
                 std::tolower(static_cast<unsigned char>(b));
        })) {
      return true;
    }
  }
  return false;
}

// An empty input gives an empty output and true, which leaves the empty-name check to Add. The
// first call measures the length and the second fills the string. Any failure returns false, so
// AddItem keeps kZipBadArguments.
bool ToAnsi(const std::wstring& text, std::string* out) {
  out->clear();
  if (text.empty()) return true;
  const int length = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  if (length <= 0) return false;
  out->resize(length);
  return WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &(*out)[0],
                             length, nullptr, nullptr) == length;
}

// Splits a 64-bit count of 100-ns units into the two halves that FILETIME keeps.
FILETIME ToFileTime(std::uint64_t value) {
  FILETIME time;
  time.dwLowDateTime = static_cast<DWORD>(value);
  time.dwHighDateTime = static_cast<DWORD>(value >> 32);
  return time;
}

// Local time minus UTC right now, in 100-ns units, as the run time's time
// zone sees it; the same zone then turns local times back into Unix times.
std::int64_t CurrentLocalOffset() {
  const __time64_t now = _time64(nullptr);
  struct tm local {};
  // If the local calendar cannot be computed, the offset is 0 and local stamps then equal UTC.
  if (_localtime64_s(&local, &now) != 0) return 0;
  // _mkgmtime64 reads the local calendar as if it were UTC, so subtracting now leaves the zone's
  // offset in seconds. Ten hours east that is 36,000, which times 10,000,000 gives 100-ns units.
  return static_cast<std::int64_t>(_mkgmtime64(&local) - now) * 10000000;
}

// Unix time for the "UT" field from a local time, clamped to the years a
// 32-bit Unix time holds and taken as standard (not daylight-saving) time.
std::uint32_t UnixTimeOfLocal(const FILETIME& local) {
  // Returns 0 if the FILETIME cannot be split into calendar fields.
  SYSTEMTIME fields;
  if (!FileTimeToSystemTime(&local, &fields)) return 0;
  struct tm calendar {};
  calendar.tm_year = fields.wYear - 1900;
  calendar.tm_mon = fields.wMonth - 1;
  calendar.tm_mday = fields.wDay;
  // Only the date is clamped; the time of day is kept. A local 2040-02-03 14:05:06 becomes
  // 2037-12-31 14:05:06, which ten hours east of UTC gives Unix time 2145845106.
  if (fields.wYear < 1970) {
    calendar.tm_year = 70;
    calendar.tm_mon = 0;
    calendar.tm_mday = 1;
  } else if (fields.wYear >= 2038) {
    calendar.tm_year = 137;
    calendar.tm_mon = 11;
    calendar.tm_mday = 31;
  }
  calendar.tm_hour = fields.wHour;
  calendar.tm_min = fields.wMinute;
  calendar.tm_sec = fields.wSecond;
  // _mktime64 reads the fields as local time in the run time's zone, and tm_isdst 0 makes it apply
  // the standard offset with no daylight-saving hour.
  calendar.tm_isdst = 0;
  return static_cast<std::uint32_t>(_mktime64(&calendar));
}

std::uint32_t DosStampOfLocal(const FILETIME& local) {
  WORD date = 0;
  WORD time = 0;
  if (!FileTimeToDosDateTime(&local, &date, &time)) return kEarliestDosStamp;
  // The date fills the high 16 bits and the time the low 16, with seconds halved. Local 2021-03-04
  // 15:06:08 gives date (41 << 9) | (3 << 5) | 4 and time (15 << 11) | (6 << 5) | 4. A failed
  // conversion gives kEarliestDosStamp instead.
  return (static_cast<std::uint32_t>(date) << 16) | time;
}

}  // namespace

// One archive member as both headers describe it. Add fills it in two passes: first with the
// source's facts and provisional flags, then with the CRC and sizes measured while copying. Only
// after the second pass is it kept for Finish.
struct ZipWriter::Entry {
  // Provisional only: Add overwrites flags after the data is written, so the first local header
  // differs from the final one.
  std::uint16_t flags = kZipFlagDataDescriptor;
  std::uint16_t method = kZipMethodDeflated;
  std::uint32_t dosStamp = 0;
  std::uint32_t crc = 0;
  std::uint32_t compressedSize = 0;
  std::uint32_t uncompressedSize = 0;
  std::uint32_t externalAttributes = 0;
  // Where this entry's local header starts, taken from _position just before that header is
  // written. Both the rewrite and the central header use it.
  std::uint32_t localHeaderOffset = 0;
  std::uint32_t modificationTime = 0;
  std::uint32_t accessTime = 0;
  std::uint32_t creationTime = 0;
  std::string name;

  // Only the fixed part. RewriteLocalHeader overwrites exactly these bytes, so the name and extra
  // must keep the lengths first written.
  std::vector<std::uint8_t> LocalHeader() const {
    std::vector<std::uint8_t> header(kZipLocalHeaderSize);
    std::uint8_t* at = header.data();
    PutLe32(at, kZipLocalHeaderSignature);
    PutLe16(at + 4, kVersionNeeded);
    PutFileFacts(at + 6);
    // Cast to 16 bits; Add's 259-byte limit keeps the length from wrapping.
    PutLe16(at + 26, static_cast<std::uint16_t>(name.size()));
    PutLe16(at + 28, kLocalExtraSize);
    return header;
  }

  std::vector<std::uint8_t> LocalHeaderWithNameAndExtra() const {
    std::vector<std::uint8_t> record = LocalHeader();
    record.insert(record.end(), name.begin(), name.end());
    std::uint8_t extra[kLocalExtraSize];
    // Data length 13: the flags byte plus three 4-byte times, in the order modification, access,
    // creation.
    PutTimestampStart(extra, 13);
    PutLe32(extra + 5, modificationTime);
    PutLe32(extra + 9, accessTime);
    PutLe32(extra + 13, creationTime);
    record.insert(record.end(), extra, extra + kLocalExtraSize);
    return record;
  }

  std::vector<std::uint8_t> CentralHeader() const {
    std::vector<std::uint8_t> record(kZipCentralHeaderSize);
    std::uint8_t* at = record.data();
    PutLe32(at, kZipCentralHeaderSignature);
    PutLe16(at + 4, kVersionMadeBy);
    PutLe16(at + 6, kVersionNeeded);
    PutFileFacts(at + 8);
    PutLe16(at + 28, static_cast<std::uint16_t>(name.size()));
    PutLe16(at + 30, kCentralExtraSize);
    // Comment length, first disk and internal attributes stay 0.
    PutLe32(at + 38, externalAttributes);
    // Lets a reader find each member's local header from the directory alone.
    PutLe32(at + 42, localHeaderOffset);
    record.insert(record.end(), name.begin(), name.end());
    std::uint8_t extra[kCentralExtraSize];
    PutTimestampStart(extra, 5);
    PutLe32(extra + 5, modificationTime);
    record.insert(record.end(), extra, extra + kCentralExtraSize);
    return record;
  }

 private:
  // Flags, method, time stamp, CRC and sizes: the run both headers share.
  void PutFileFacts(std::uint8_t* at) const {
    PutLe16(at, flags);
    PutLe16(at + 2, method);
    PutLe16(at + 4, static_cast<std::uint16_t>(dosStamp));
    PutLe16(at + 6, static_cast<std::uint16_t>(dosStamp >> 16));
    PutLe32(at + 8, crc);
    PutLe32(at + 12, compressedSize);
    PutLe32(at + 16, uncompressedSize);
  }

  // Starts a "UT" extra field: the id, the data length, then a flags byte set to
  // kZipTimestampAllTimes.
  static void PutTimestampStart(std::uint8_t* at, std::uint16_t dataLength) {
    PutLe16(at, kZipExtendedTimestampId);
    PutLe16(at + 2, dataLength);
    at[4] = kZipTimestampAllTimes;
  }
};

// The file being added: read once, front to back, with its CRC kept running.
struct ZipWriter::Source {
  // The buffer holds one kZipBlockSize block and serves as the input of both CopyStored and
  // Deflate.
  explicit Source(HANDLE opened) : file(opened), buffer(kZipBlockSize) {}

  int ReadFacts(Entry* entry);
  // Feeds every byte read into the running CRC and the count, so after the last block crc and
  // bytesRead describe the whole source. A count of 0 or less leaves both unchanged.
  long Read(std::uint8_t* into, DWORD size) {
    const long count = ZipReadSome(file.Get(), into, size);
    if (count > 0) {
      crc = static_cast<std::uint32_t>(::crc32(crc, into, static_cast<uInt>(count)));
      bytesRead += static_cast<std::uint32_t>(count);
    }
    return count;
  }

  VXWINScopedHandle file;
  std::uint32_t bytesRead = 0;
  std::uint32_t crc = 0;
  // Bytes written to the archive for this source, summed by CopyStored or Deflate.
  std::uint32_t compressedSize = 0;
  std::vector<std::uint8_t> buffer;

 private:
  bool IsExecutable(std::uint32_t size);
};

// Must run before any data is read. IsExecutable moves the file pointer, and the final seek to 0
// puts it back so Read starts at the first byte. Fills the entry's times, attributes and
// provisional size.
int ZipWriter::Source::ReadFacts(Entry* entry) {
  // Times, attributes and size only: GetFileInformationByHandle would also
  // ask for the volume's serial number, which costs a round trip to the
  // mount manager under Wine for every item.
  FILE_BASIC_INFO info;
  LARGE_INTEGER fileSize;
  if (!GetFileInformationByHandleEx(file.Get(), FileBasicInfo, &info, sizeof(info)) ||
      !GetFileSizeEx(file.Get(), &fileSize)) {
    return kZipCannotOpenFile;
  }
  // Sizes and offsets are 32-bit without ZIP64; a larger source would be
  // recorded with a wrong size.
  if (fileSize.QuadPart > 0xFFFFFFFFLL) return kZipBadArguments;
  const auto size = static_cast<std::uint32_t>(fileSize.QuadPart);

  // Each FILETIME here is UTC; adding the current offset turns it into local time, which the DOS
  // stamp needs and UnixTimeOfLocal converts back.
  const std::int64_t offset = CurrentLocalOffset();
  const FILETIME modified = ToFileTime(static_cast<std::uint64_t>(info.LastWriteTime.QuadPart + offset));
  entry->dosStamp = DosStampOfLocal(modified);
  entry->modificationTime = UnixTimeOfLocal(modified);
  entry->accessTime = UnixTimeOfLocal(ToFileTime(static_cast<std::uint64_t>(info.LastAccessTime.QuadPart + offset)));
  entry->creationTime = UnixTimeOfLocal(ToFileTime(static_cast<std::uint64_t>(info.CreationTime.QuadPart + offset)));

  const DWORD attributes = info.FileAttributes;
  // Folder or file type, then owner read unconditionally, write unless read-only, and execute when
  // IsExecutable matches.
  std::uint32_t mode = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? kUnixFolder : kUnixFile;
  mode |= kUnixOwnerRead;
  if (!(attributes & FILE_ATTRIBUTE_READONLY)) mode |= kUnixOwnerWrite;
  if (IsExecutable(size)) mode |= kUnixOwnerExecute;
  // Mode in the high half, the kept Windows bits in the low half. A read-only, hidden file gives
  // (0x8100 << 16) | 0x03.
  entry->externalAttributes = (mode << 16) | (attributes & kKeptWindowsAttributes);
  entry->uncompressedSize = size;
  return ZipSeek(file.Get(), 0) ? kZipOk : kZipCannotOpenFile;
}

// Returns false for files of 40 bytes or less and on any failed seek or read. It needs the
// two-byte marker at offset 0, then a 4-byte offset read at 36 that leaves more than 52 bytes
// before the end, then one of four signatures at that offset. It reads through ZipReadExactly, so
// the running CRC is untouched.
bool ZipWriter::Source::IsExecutable(std::uint32_t size) {
  if (size <= 40) return false;
  std::uint8_t magic[2];
  std::uint8_t number[4];
  if (!ZipSeek(file.Get(), 0) || !ZipReadExactly(file.Get(), magic, 2)) return false;
  if (!ZipSeek(file.Get(), 36) || !ZipReadExactly(file.Get(), number, 4)) return false;
  const std::uint32_t headerOffset = GetLe32(number);
  // Widened to 64 bits so an offset near 4 GiB cannot wrap past the check. With size 100 and
  // offset 40, 40 + 52 = 92 < 100 passes.
  if (GetLe16(magic) != 0x54AD || static_cast<std::uint64_t>(headerOffset) + 52 >= size) {
    return false;
  }
  if (!ZipSeek(file.Get(), headerOffset) || !ZipReadExactly(file.Get(), number, 4)) return false;
  const std::uint32_t signature = GetLe32(number);
  return signature == 0x00005A4D || signature == 0x0000454C || signature == 0x0000454E ||
         signature == 0x00004550;
}

ZipWriter::ZipWriter(VXWINScopedHandle file) : _file(std::move(file)) {}

ZipWriter::~ZipWriter() = default;

ZipHandle* ZipWriter::Create(const std::wstring& path) {
  // Share mode 0 keeps other handles off the archive until Finish closes it; a missing folder
  // makes the call fail.
  VXWINScopedHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsValid()) {
    g_zipWriterLastError = kZipCannotOpenFile;
    return nullptr;
  }
  g_zipWriterLastError = kZipOk;
  return new ZipHandle(std::unique_ptr<ZipWriter>(new ZipWriter(std::move(file))));
}

// A null handle leaves kZipBadArguments, a reader handle gives kZipMixedKinds, and a name that
// fails conversion also stays kZipBadArguments. Every path records its result.
int ZipWriter::AddItem(ZipHandle* handle, const std::wstring& name, const std::wstring& source) {
  int result = kZipBadArguments;
  if (handle && handle->kind != kZipWriterHandle) {
    result = kZipMixedKinds;
  } else if (handle) {
    std::wstring slashed = name;
    // Separators change before conversion, so "dir\\file.txt" is stored as "dir/file.txt".
    std::replace(slashed.begin(), slashed.end(), L'\\', L'/');
    std::string ansi;
    if (ToAnsi(slashed, &ansi)) result = handle->writer->Add(ansi, source);
  }
  g_zipWriterLastError = result;
  return result;
}

// A reader handle is returned untouched, not deleted. A writer handle is freed whether Finish
// succeeded or not, so it must not be used again.
int ZipWriter::Close(ZipHandle* handle) {
  int result = kZipBadArguments;
  if (handle && handle->kind != kZipWriterHandle) {
    result = kZipMixedKinds;
  } else if (handle) {
    result = handle->writer->Finish();
    delete handle;
  }
  g_zipWriterLastError = result;
  return result;
}

int ZipWriter::Add(const std::string& name, const std::wstring& sourcePath) {
  // Only RewriteLocalHeader sets _error, when a seek fails. After that the file position no longer
  // matches _position, so every later add is refused.
  if (_error) return kZipPreviousError;
  // The name and count checks run before anything is written, so these refusals leave the archive
  // untouched.
  if (name.empty() || name.size() > kMaxNameBytes) return kZipBadArguments;
  // The end record counts entries in 16 bits; one more would wrap the count.
  if (_entries.size() >= kMaxEntries) return kZipBadArguments;

  Entry entry;
  entry.name = name;
  entry.method = IsStoredByName(name) ? kZipMethodStored : kZipMethodDeflated;

  const HANDLE file = CreateFileW(sourcePath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return kZipCannotOpenFile;
  Source source(file);
  const int facts = source.ReadFacts(&entry);
  if (facts != kZipOk) return facts;
  // Stored sizes are known up front; a deflated entry's first header carries compressed size 0
  // until the rewrite.
  if (entry.method == kZipMethodStored) entry.compressedSize = entry.uncompressedSize;
  // Taken before the header is written, because Write then advances _position past it.
  entry.localHeaderOffset = _position;

  const std::vector<std::uint8_t> header = entry.LocalHeaderWithNameAndExtra();
  if (!Write(header.data(), header.size())) return kZipWriteFailed;

  const int written =
      entry.method == kZipMethodStored ? CopyStored(&source) : Deflate(&source);
  if (written != kZipOk) return written;
  if (_error) return _error;

  // Sizes come from what was actually read and written, not from the size ReadFacts saw.
  entry.crc = source.crc;
  entry.compressedSize = source.compressedSize;
  entry.uncompressedSize = source.bytesRead;
  // Only here do flags leave the provisional value. Both the rewritten local header and the
  // central header carry the final one.
  entry.flags = entry.method == kZipMethodDeflated ? kFlagMaximumCompression : 0;
  // Overwrites the provisional fixed header. Name and extra lengths are unchanged, so the data
  // after them stays where it is.
  const int rewritten = RewriteLocalHeader(entry);
  if (rewritten != kZipOk) return rewritten;
  // Only a fully written entry is kept, so a failed add gets no central header.
  _entries.push_back(std::move(entry));
  return kZipOk;
}

// Copies block by block until Read returns 0; a negative count is a read failure. compressedSize
// ends equal to bytesRead.
int ZipWriter::CopyStored(Source* source) {
  for (;;) {
    const long count = source->Read(source->buffer.data(), kZipBlockSize);
    if (count < 0) return kZipReadFailed;
    if (count == 0) return kZipOk;
    if (!Write(source->buffer.data(), count)) return kZipWriteFailed;
    source->compressedSize += static_cast<std::uint32_t>(count);
  }
}

// Negative window bits give a raw deflate stream with no zlib header or checksum, the form zip
// method 8 carries; the CRC comes from Source instead.
int ZipWriter::Deflate(Source* source) {
  z_stream stream{};
  if (deflateInit2(&stream, kDeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    return kZipWriteFailed;
  }
  std::vector<std::uint8_t> output(kZipBlockSize);
  int result = kZipOk;
  int status = Z_OK;
  // Each outer pass reads one block. A read of 0 bytes switches to Z_FINISH, and the loop ends
  // once deflate reports Z_STREAM_END. An empty source goes straight to Z_FINISH and still yields
  // a short stream that inflates to nothing.
  while (result == kZipOk && status != Z_STREAM_END) {
    const long count = source->Read(source->buffer.data(), kZipBlockSize);
    if (count < 0) {
      result = kZipReadFailed;
      break;
    }
    stream.next_in = source->buffer.data();
    stream.avail_in = static_cast<uInt>(count);
    const int flush = count == 0 ? Z_FINISH : Z_NO_FLUSH;
    // Drains output until deflate leaves room in the buffer, which shows it has taken all input
    // for this flush.
    do {
      stream.next_out = output.data();
      stream.avail_out = static_cast<uInt>(output.size());
      status = deflate(&stream, flush);
      if (status == Z_STREAM_ERROR) {
        result = kZipWriteFailed;
        break;
      }
      const std::size_t produced = output.size() - stream.avail_out;
      if (!Write(output.data(), produced)) {
        result = kZipWriteFailed;
        break;
      }
      source->compressedSize += static_cast<std::uint32_t>(produced);
    } while (stream.avail_out == 0);
  }
  // Releases zlib's state on every path, including the failure breaks above.
  deflateEnd(&stream);
  return result;
}

// Writes through ZipWriteAll instead of Write, so the overwrite does not advance _position, which
// already points past the data. A failed seek sets _error because the file pointer then no longer
// matches _position; a failed write alone fails only this add.
int ZipWriter::RewriteLocalHeader(const Entry& entry) {
  if (!ZipSeek(_file.Get(), entry.localHeaderOffset)) {
    _error = kZipCannotSeek;
    return _error;
  }
  const std::vector<std::uint8_t> header = entry.LocalHeader();
  const bool written = ZipWriteAll(_file.Get(), header.data(), static_cast<DWORD>(header.size()));
  if (!ZipSeek(_file.Get(), _position)) {
    _error = kZipCannotSeek;
    return _error;
  }
  return written ? kZipOk : kZipWriteFailed;
}

// The central directory starts at the current end of data. Its size is how far _position moves
// while the headers are written. With no entries, the file is just the end record.
int ZipWriter::Finish() {
  const std::uint32_t start = _position;
  bool written = true;
  for (const Entry& entry : _entries) {
    const std::vector<std::uint8_t> header = entry.CentralHeader();
    if (!Write(header.data(), header.size())) {
      written = false;
      break;
    }
  }
  if (written) {
    std::uint8_t end[kZipEndRecordSize] = {};
    const auto count = static_cast<std::uint16_t>(_entries.size());
    PutLe32(end, kZipEndRecordSignature);
    // The count goes in both +8 and +10; disk numbers and comment length stay 0.
    PutLe16(end + 8, count);
    PutLe16(end + 10, count);
    PutLe32(end + 12, _position - start);
    PutLe32(end + 16, start);
    written = Write(end, sizeof(end));
  }
  // The file is closed and entries dropped even when writing failed; the result reports both.
  _entries.clear();
  const bool closed = _file.Close();
  return written && closed ? kZipOk : kZipWriteFailed;
}

// Every byte that reaches the file advances the position, so offsets stay
// true even after an add that failed half-way.
bool ZipWriter::Write(const void* data, std::size_t size) {
  DWORD written = 0;
  const bool ok = ZipWriteAll(_file.Get(), data, static_cast<DWORD>(size), &written);
  _position += written;
  return ok;
}
