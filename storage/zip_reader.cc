/*
 * Reads a zip archive from a disk file. Open searches backwards for the end record and takes the
 * central directory's offset and item count from it. ItemInfo and ExtractItem reach an item by
 * walking central headers in order, cross-check its local header and build a ZipItemRecord.
 * Extraction streams the data through OpenItemData, ReadItemData and CloseItemData, inflating
 * deflated items and checking the CRC. Files and folders are written only after both name checks
 * pass, relative to the folder that was current when Open ran.
 */
#include "storage/zip_reader.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "storage/zip_file_io.h"
#include "storage/zip_format.h"
#include "storage/zip_item_name.h"
#include "storage/zip_result.h"

// Set by GetItemInfo and Close to the result they return.
int g_zipReaderLastError = 0;
// Set by each Open that gets the file opened; a failure to open the file leaves it unchanged.
int g_zipOpenError = 0;

namespace {

// The end record closes the file, behind at most a 65,535-byte comment; it
// is searched backwards in overlapping reads so a signature split between two
// reads is still seen.
constexpr std::uint64_t kEndSearchSpan = 65535;
// Each read is four bytes longer than the step, so consecutive windows overlap by the length of a
// signature.
constexpr std::uint64_t kEndSearchRead = 1028;
constexpr std::uint64_t kEndSearchStep = 1024;

constexpr std::uint32_t kUnixFolderFlag = 0x40000000;
constexpr DWORD kDosFolderFlag = 0x10;
constexpr DWORD kCarriedAttributes =
    FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
// The Unix epoch in 100-nanosecond units since 1601, the FILETIME origin.
constexpr std::uint64_t kUnixEpochAsFileTime = 116444736000000000ULL;

// Converts with the system ANSI code page; an empty input or a failed conversion gives an empty
// string.
std::wstring FromAnsi(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int length =
      MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(length, L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0], length);
  return wide;
}

// Scales seconds to 100 ns and adds the epoch: 0 gives 116444736000000000, and each second adds
// 10000000. Signed arithmetic puts times before 1970 below the epoch value.
FILETIME FromUnixTime(std::int32_t seconds) {
  const std::uint64_t value =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(seconds) * 10000000 +
                                 static_cast<std::int64_t>(kUnixEpochAsFileTime));
  FILETIME time;
  time.dwLowDateTime = static_cast<DWORD>(value);
  time.dwHighDateTime = static_cast<DWORD>(value >> 32);
  return time;
}

// Either folder flag yields a folder. Only archive, hidden and system are carried over, so 0x10
// gives NORMAL plus DIRECTORY.
DWORD AttributesOf(std::uint32_t external) {
  DWORD attributes = FILE_ATTRIBUTE_NORMAL;
  if ((external & kUnixFolderFlag) || (external & kDosFolderFlag)) {
    attributes |= FILE_ATTRIBUTE_DIRECTORY;
  }
  return attributes | (external & kCarriedAttributes);
}

// Replaces the record's times with those of the first "UT" block of the
// local extra field, reading nothing outside that block.
void ApplyExtendedTimestamp(const std::vector<std::uint8_t>& extra, ZipItemRecord* record) {
  std::size_t at = 0;
  // Each block is a 2-byte id and a 2-byte length followed by its data. end is clamped to the
  // buffer and is always at least at + 4, so the walk always advances.
  while (at + 4 <= extra.size()) {
    const std::uint16_t id = GetLe16(&extra[at]);
    const std::size_t start = at + 4;
    const std::size_t end = std::min<std::size_t>(start + GetLe16(&extra[at + 2]), extra.size());
    if (id == kZipExtendedTimestampId) {
      if (start >= end) return;
      const std::uint8_t flags = extra[start];
      FILETIME* const times[] = {&record->modificationTime, &record->accessTime,
                                 &record->creationTime};
      std::size_t field = start + 1;
      for (int bit = 0; bit < 3; ++bit) {
        if (!(flags & (1 << bit))) continue;
        // A time that does not fit stops the walk; earlier times stay applied. Flags 0x01 with
        // four bytes set only the modification time.
        if (field + 4 > end) return;
        *times[bit] = FromUnixTime(static_cast<std::int32_t>(GetLe32(&extra[field])));
        field += 4;
      }
      return;
    }
    at = end;
  }
}

// The first call returns the size including the terminator and the second the length without it,
// for example 8 then 7 for "C:\work". If the folder grew between the calls, the result is empty.
std::wstring CurrentFolder() {
  const DWORD size = GetCurrentDirectoryW(0, nullptr);
  std::wstring folder(size, L'\0');
  const DWORD length = size ? GetCurrentDirectoryW(size, &folder[0]) : 0;
  folder.resize(length < size ? length : 0);
  return folder;
}

}  // namespace

// Raw fields of the central header the reader stands on, filled by ReadCentralHeader; name holds
// the bytes as stored.
struct ZipReader::CentralHeader {
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint16_t dosTime = 0;
  std::uint16_t dosDate = 0;
  std::uint32_t crc = 0;
  std::uint32_t compressedSize = 0;
  std::uint32_t uncompressedSize = 0;
  std::uint16_t nameLength = 0;
  std::uint16_t extraLength = 0;
  std::uint16_t commentLength = 0;
  std::uint32_t externalAttributes = 0;
  std::uint32_t localHeaderOffset = 0;
  std::string name;
};

// The open item's data: the input block, the inflater for deflated items
// and the running CRC.
struct ZipReader::ItemData {
  // inflateEnd runs only for a stream that inflateInit2 accepted.
  ~ItemData() {
    if (inflating) inflateEnd(&stream);
  }

  std::vector<std::uint8_t> input = std::vector<std::uint8_t>(kZipBlockSize);
  z_stream stream{};
  bool inflating = false;
  // ended stops further reads. damaged records an inflate error, which makes the extracted file
  // count as corrupt.
  bool ended = false;
  bool damaged = false;
  std::uint32_t crc = 0;
  std::uint32_t expectedCrc = 0;
  // Compressed bytes not yet read from the file; uncompressedLeft counts bytes not yet delivered
  // and caps each read.
  std::uint32_t compressedLeft = 0;
  std::uint32_t uncompressedLeft = 0;
  // Archive-relative offset of the next compressed chunk; _bytesBefore is added at each seek.
  std::uint64_t readPosition = 0;
};

ZipReader::ZipReader() : _header(new CentralHeader) {}

ZipReader::~ZipReader() = default;

int ZipReader::Open(const std::wstring& path) {
  // A reader that already holds an archive or an open item refuses a second Open.
  if (_file.IsValid() || _item) return kZipNotInitialised;
  // Extraction targets resolve against the folder that is current now, not at extraction time.
  _baseFolder = CurrentFolder() + L"\\";
  _file.Reset(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!_file.IsValid()) return kZipCannotOpenFile;
  // Only a disk file can be searched from its end.
  g_zipOpenError = GetFileType(_file.Get()) == FILE_TYPE_DISK ? ReadArchive() : kZipArchiveReadFailed;
  // On failure the file is released so that the reader can be opened again.
  if (g_zipOpenError != kZipOk) _file.Reset();
  return g_zipOpenError;
}

int ZipReader::ReadArchive() {
  std::uint64_t found = 0;
  const int search = FindEndRecord(&found);
  if (search != kZipOk) return search;
  std::uint8_t end[kZipEndRecordSize];
  if (!ZipSeek(_file.Get(), found) || !ZipReadExactly(_file.Get(), end, sizeof(end))) {
    return kZipArchiveReadFailed;
  }
  const std::uint16_t thisDisk = GetLe16(end + 4);
  const std::uint16_t centralDisk = GetLe16(end + 6);
  const std::uint16_t entriesHere = GetLe16(end + 8);
  const std::uint16_t entriesTotal = GetLe16(end + 10);
  const std::uint32_t centralSize = GetLe32(end + 12);
  const std::uint32_t centralOffset = GetLe32(end + 16);
  // Only single-disk archives whose two entry counts agree are accepted.
  if (entriesHere != entriesTotal || thisDisk != 0 || centralDisk != 0) {
    return kZipArchiveInconsistent;
  }
  const std::uint64_t centralEnd = static_cast<std::uint64_t>(centralOffset) + centralSize;
  // Example: with a 100-byte stub and a 200-byte central directory at recorded offset 500, the end
  // record sits at 800, so 800 - 700 = 100 is added to every recorded offset.
  if (found < centralEnd) return kZipArchiveInconsistent;
  // Data in front of the archive (a stub) shifts every recorded offset.
  _bytesBefore = found - centralEnd;
  _itemCount = entriesHere;
  _centralOffset = centralOffset;
  // An empty archive opens without reading any central header.
  return _itemCount > 0 ? GoToFirstItem() : kZipOk;
}

int ZipReader::FindEndRecord(std::uint64_t* position) {
  std::uint64_t size = 0;
  if (!ZipFileLength(_file.Get(), &size)) return kZipArchiveReadFailed;
  const std::uint64_t span = std::min(kEndSearchSpan, size);
  std::vector<std::uint8_t> block(kEndSearchRead);
  // back starts at the overlap, so the first window covers the last 1028 bytes. For a 3000-byte
  // file the windows start at 1972, 948 and 0.
  std::uint64_t back = kEndSearchRead - kEndSearchStep;
  while (back < span) {
    back = std::min(back + kEndSearchStep, span);
    const std::uint64_t start = size - back;
    const auto length = static_cast<DWORD>(std::min(kEndSearchRead, back));
    if (!ZipSeek(_file.Get(), start) || !ZipReadExactly(_file.Get(), block.data(), length)) {
      return kZipArchiveReadFailed;
    }
    // Scans from length - 4 down to 0, so the match nearest the file's end wins and GetLe32 never
    // reads past the window.
    for (DWORD i = length - 3; i-- > 0;) {
      if (GetLe32(&block[i]) == kZipEndRecordSignature) {
        *position = start + i;
        // A record at the very start leaves no room for an archive.
        return *position == 0 ? kZipArchiveReadFailed : kZipOk;
      }
    }
  }
  return kZipArchiveReadFailed;
}

int ZipReader::ReadCentralHeader() {
  // Cleared first so that after a failed read GoToItem reads this header again.
  _headerRead = false;
  std::uint8_t raw[kZipCentralHeaderSize];
  if (!ZipSeek(_file.Get(), _currentPosition + _bytesBefore) ||
      !ZipReadExactly(_file.Get(), raw, sizeof(raw))) {
    return kZipArchiveReadFailed;
  }
  if (GetLe32(raw) != kZipCentralHeaderSignature) return kZipArchiveInconsistent;
  CentralHeader& header = *_header;
  header.flags = GetLe16(raw + 8);
  header.method = GetLe16(raw + 10);
  header.dosTime = GetLe16(raw + 12);
  header.dosDate = GetLe16(raw + 14);
  header.crc = GetLe32(raw + 16);
  header.compressedSize = GetLe32(raw + 20);
  header.uncompressedSize = GetLe32(raw + 24);
  header.nameLength = GetLe16(raw + 28);
  header.extraLength = GetLe16(raw + 30);
  header.commentLength = GetLe16(raw + 32);
  header.externalAttributes = GetLe32(raw + 38);
  header.localHeaderOffset = GetLe32(raw + 42);
  // The name is kept as raw bytes; ItemInfo converts it.
  header.name.assign(header.nameLength, '\0');
  if (header.nameLength > 0 && !ZipReadExactly(_file.Get(), &header.name[0], header.nameLength)) {
    return kZipArchiveReadFailed;
  }
  _headerRead = true;
  return kZipOk;
}

int ZipReader::GoToFirstItem() {
  _currentIndex = 0;
  _currentPosition = _centralOffset;
  return ReadCentralHeader();
}

// Moving back restarts at the first header, because each header's length comes from its own name,
// extra and comment lengths, so headers can only be walked forward.
int ZipReader::GoToItem(int index) {
  if (index < _currentIndex) {
    const int first = GoToFirstItem();
    if (first != kZipOk) return first;
  } else if (!_headerRead) {
    const int current = ReadCentralHeader();
    if (current != kZipOk) return current;
  }
  while (_currentIndex < index) {
    // Never walks past the last counted header.
    if (_currentIndex + 1 >= _itemCount) return kZipArchiveReadFailed;
    _currentPosition += kZipCentralHeaderSize + _header->nameLength + _header->extraLength +
                        _header->commentLength;
    ++_currentIndex;
    const int next = ReadCentralHeader();
    if (next != kZipOk) return next;
  }
  return kZipOk;
}

int ZipReader::CheckLocalHeader(std::uint64_t* dataStart, std::uint64_t* extraStart,
                                std::uint16_t* extraLength) {
  const CentralHeader& central = *_header;
  std::uint8_t raw[kZipLocalHeaderSize];
  if (!ZipSeek(_file.Get(), central.localHeaderOffset + _bytesBefore) ||
      !ZipReadExactly(_file.Get(), raw, sizeof(raw))) {
    return kZipArchiveReadFailed;
  }
  if (GetLe32(raw) != kZipLocalHeaderSignature) return kZipArchiveInconsistent;
  const std::uint16_t flags = GetLe16(raw + 6);
  const std::uint16_t method = GetLe16(raw + 8);
  // Only stored and deflated items are readable, and both headers must name the same method.
  if (method != central.method ||
      (central.method != kZipMethodStored && central.method != kZipMethodDeflated)) {
    return kZipArchiveInconsistent;
  }
  // With the descriptor flag set, the CRC and sizes follow the data, so the local copies are not
  // compared and the central values are used.
  if (!(flags & kZipFlagDataDescriptor) &&
      (GetLe32(raw + 14) != central.crc || GetLe32(raw + 18) != central.compressedSize ||
       GetLe32(raw + 22) != central.uncompressedSize)) {
    return kZipArchiveInconsistent;
  }
  // The data begins after the local extra field, whose length can differ from the central one.
  const std::uint16_t nameLength = GetLe16(raw + 26);
  if (nameLength != central.nameLength) return kZipArchiveInconsistent;
  *extraLength = GetLe16(raw + 28);
  *extraStart = static_cast<std::uint64_t>(central.localHeaderOffset) + kZipLocalHeaderSize +
                nameLength;
  *dataStart = *extraStart + *extraLength;
  return kZipOk;
}

int ZipReader::GetItemInfo(ZipHandle* handle, int index, ZipItemRecord* record) {
  int result = kZipBadArguments;
  // A handle of the other kind is refused before its reader is touched; a null handle or record
  // gives kZipBadArguments.
  if (handle && handle->kind != kZipReaderHandle) {
    result = kZipMixedKinds;
  } else if (handle && record) {
    result = handle->reader->ItemInfo(index, record);
  }
  g_zipReaderLastError = result;
  return result;
}

int ZipReader::ItemInfo(int index, ZipItemRecord* record) {
  // Index -1 asks for the item count, which comes back in the index of an otherwise empty record.
  if (index < -1 || index >= _itemCount) return kZipBadArguments;
  // Any item data still open is dropped first, together with its CRC result.
  CloseItemData();
  if (index == -1) {
    *record = ZipItemRecord();
    record->index = _itemCount;
    return kZipOk;
  }
  // GoToItem runs even on a cache hit so that later data reads use this item's header.
  if (GoToItem(index) != kZipOk) return kZipCorrupt;
  if (_hasCachedRecord && _cachedRecord.index == index) {
    *record = _cachedRecord;
    return kZipOk;
  }
  std::uint64_t dataStart = 0;
  std::uint64_t extraStart = 0;
  std::uint16_t extraLength = 0;
  // Failures in locating the item come back as kZipCorrupt; a failed read of the extra field comes
  // back as kZipReadFailed.
  if (CheckLocalHeader(&dataStart, &extraStart, &extraLength) != kZipOk) return kZipCorrupt;
  std::vector<std::uint8_t> extra(extraLength);
  if (!ZipSeek(_file.Get(), extraStart + _bytesBefore) ||
      (extraLength > 0 && !ZipReadExactly(_file.Get(), extra.data(), extraLength))) {
    return kZipReadFailed;
  }

  const CentralHeader& header = *_header;
  ZipItemRecord item;
  item.index = index;
  item.name = FromAnsi(header.name);
  item.attributes = AttributesOf(header.externalAttributes);
  // Sizes are held as signed 32-bit values in the record.
  item.compressedSize = static_cast<std::int32_t>(header.compressedSize);
  item.uncompressedSize = static_cast<std::int32_t>(header.uncompressedSize);
  FILETIME stamp{};
  // The DOS stamp fills all three times, and a UT block in the local extra field then overrides
  // the ones it carries.
  DosDateTimeToFileTime(header.dosDate, header.dosTime, &stamp);
  item.modificationTime = item.accessTime = item.creationTime = stamp;
  ApplyExtendedTimestamp(extra, &item);

  // Only the latest record is cached, and it is reused when the same index is asked for again.
  _cachedRecord = item;
  _hasCachedRecord = true;
  *record = std::move(item);
  return kZipOk;
}

int ZipReader::ExtractItem(int index, const std::wstring& targetName) {
  CloseItemData();
  if (index < 0 || index >= _itemCount) return kZipBadArguments;
  ZipItemRecord record;
  const int info = ItemInfo(index, &record);
  if (info != kZipOk) return info;

  // A trailing separator marks a folder, also on items without the folder
  // attribute; it is no empty component.
  const bool folderItem = (record.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  // Folders take their name from the archive and files from the caller's targetName; both go
  // through the same checks.
  const std::wstring& name = folderItem ? record.name : targetName;
  std::wstring trimmed = name;
  while (!trimmed.empty() && (trimmed.back() == L'/' || trimmed.back() == L'\\')) {
    trimmed.pop_back();
  }
  std::wstring full;
  // The text check looks at the name alone and the resolution at where it lands; both must pass.
  if (!IsSafeZipItemName(trimmed) || !ResolveBelowFolder(_baseFolder, trimmed, &full)) {
    return kZipBadArguments;
  }
  if (folderItem) {
    CreateFolders(trimmed);
    return kZipOk;
  }
  const std::size_t separator = name.find_last_of(L"/\\");
  // Parent folders come from the untrimmed name, up to its last separator.
  if (separator != std::wstring::npos) CreateFolders(name.substr(0, separator));
  if (record.uncompressedSize <= 0) return kZipOk;
  return WriteItemFile(record, full);
}

int ZipReader::WriteItemFile(const ZipItemRecord& record, const std::wstring& path) {
  // CREATE_ALWAYS replaces an existing file, and the item's attributes are applied at creation.
  VXWINScopedHandle out(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    record.attributes, nullptr));
  if (!out.IsValid()) return kZipCannotOpenFile;
  // Opening the data reads the current item's local header again.
  bool failed = OpenItemData() != kZipOk;
  std::vector<std::uint8_t> block(kZipBlockSize);
  while (!failed) {
    const long count = ReadItemData(block.data(), static_cast<std::uint32_t>(block.size()));
    // A zero count means the recorded size was delivered or the data ran out.
    if (count == 0) break;
    failed = count < 0 || !ZipWriteAll(out.Get(), block.data(), static_cast<DWORD>(count));
  }
  // failed is tested first, so _item is never read when OpenItemData failed. A short stream, an
  // inflate error or a CRC mismatch at close each mark the file damaged.
  const bool damaged =
      !failed && (_item->damaged || _item->uncompressedLeft != 0 || CloseItemData() != kZipOk);
  // Times are set only on a disk file that was written completely and checked.
  if (!failed && !damaged && GetFileType(out.Get()) == FILE_TYPE_DISK) {
    SetFileTime(out.Get(), &record.creationTime, &record.accessTime, &record.modificationTime);
  }
  if (!out.Close()) failed = true;
  // Does nothing when the check above already closed the data; after a failure it releases the
  // inflater.
  CloseItemData();
  if (failed) return kZipWriteFailed;
  // A write failure is reported in place of damage when both occurred.
  return damaged ? kZipCorrupt : kZipOk;
}

int ZipReader::OpenItemData() {
  std::uint64_t dataStart = 0;
  std::uint64_t extraStart = 0;
  std::uint16_t extraLength = 0;
  const int local = CheckLocalHeader(&dataStart, &extraStart, &extraLength);
  if (local != kZipOk) return local;
  std::unique_ptr<ItemData> item(new ItemData);
  if (_header->method == kZipMethodDeflated) {
    // Negative window bits select raw deflate without a zlib header. If setup fails, the new
    // ItemData is freed without inflateEnd.
    if (inflateInit2(&item->stream, -MAX_WBITS) != Z_OK) return kZipOutOfMemory;
    item->inflating = true;
  }
  item->expectedCrc = _header->crc;
  item->compressedLeft = _header->compressedSize;
  item->uncompressedLeft = _header->uncompressedSize;
  item->readPosition = dataStart;
  _item = std::move(item);
  return kZipOk;
}

long ZipReader::ReadItemData(std::uint8_t* into, std::uint32_t size) {
  ItemData& item = *_item;
  z_stream& stream = item.stream;
  // Never asks for more than the recorded size. A 20000-byte item read in 16384-byte blocks
  // returns 16384, then 3616, then 0.
  const std::uint32_t wanted = std::min(size, item.uncompressedLeft);
  std::uint32_t delivered = 0;
  while (delivered < wanted && !item.ended) {
    // Input is refilled only when empty, and each refill seeks first because header reads share
    // the file pointer.
    if (stream.avail_in == 0 && item.compressedLeft > 0) {
      const auto chunk = static_cast<DWORD>(std::min<std::uint64_t>(kZipBlockSize, item.compressedLeft));
      if (!ZipSeek(_file.Get(), item.readPosition + _bytesBefore) ||
          !ZipReadExactly(_file.Get(), item.input.data(), chunk)) {
        return -1;
      }
      item.readPosition += chunk;
      item.compressedLeft -= chunk;
      stream.next_in = item.input.data();
      stream.avail_in = chunk;
    }
    if (!item.inflating) {
      // For a stored item, running out of input ends the data even when fewer bytes than recorded
      // came out, which leaves uncompressedLeft above zero.
      if (stream.avail_in == 0) {
        item.ended = true;
        break;
      }
      const std::uint32_t count = std::min<std::uint32_t>(stream.avail_in, wanted - delivered);
      std::memcpy(into + delivered, stream.next_in, count);
      stream.next_in += count;
      stream.avail_in -= count;
      delivered += count;
      continue;
    }
    stream.next_out = into + delivered;
    stream.avail_out = wanted - delivered;
    // avail_out gives the bytes produced. Any status other than Z_OK or Z_STREAM_END, such as
    // input ending before the stream does, marks the item damaged.
    const int status = inflate(&stream, Z_SYNC_FLUSH);
    delivered = wanted - stream.avail_out;
    if (status == Z_STREAM_END) {
      item.ended = true;
    } else if (status != Z_OK) {
      item.ended = true;
      item.damaged = true;
    }
  }
  // The CRC covers exactly the delivered bytes, so the data must be read to its end before
  // CloseItemData can compare it.
  item.crc = static_cast<std::uint32_t>(::crc32(item.crc, into, delivered));
  item.uncompressedLeft -= delivered;
  return static_cast<long>(delivered);
}

int ZipReader::CloseItemData() {
  if (!_item) return kZipOk;
  // The CRC is compared only when every recorded byte was delivered, so closing early reports no
  // mismatch.
  const bool mismatch = _item->uncompressedLeft == 0 && _item->crc != _item->expectedCrc;
  _item.reset();
  return mismatch ? kZipCrcMismatch : kZipOk;
}

// Creates every level of relative below the base folder, top down. Folders
// that exist already are fine.
void ZipReader::CreateFolders(const std::wstring& relative) {
  // Recurses on the part before the last separator first, so "a/b/c" creates a, then a/b, then
  // a/b/c; CreateDirectoryW failures are ignored.
  const std::size_t separator = relative.find_last_of(L"/\\");
  if (separator != std::wstring::npos) CreateFolders(relative.substr(0, separator));
  CreateDirectoryW((_baseFolder + relative).c_str(), nullptr);
}

int ZipReader::Close(ZipHandle* handle) {
  int result = kZipBadArguments;
  if (handle && handle->kind != kZipReaderHandle) {
    result = kZipMixedKinds;
  } else if (handle) {
    // Deleting the handle destroys the reader it owns, along with any item data still open.
    delete handle;
    result = kZipOk;
  }
  g_zipReaderLastError = result;
  return result;
}
