// Reads zip archives (PKWARE layout, stored and deflated items, no ZIP64)
// and extracts their items below a base folder. Items are reached in order
// through the central directory; asking for an earlier item starts over from
// the first. At most one item's data is open at a time.
//
// Item names are taken in the system's ANSI code page. An item whose name
// could reach outside the base folder (see IsSafeZipItemName) is refused and
// nothing is written for it. Damaged item data (inflate error, data ending
// early, CRC mismatch) fails the extraction; the file keeps what could be
// read.
#ifndef VX_STORAGE_ZIP_READER_H_
#define VX_STORAGE_ZIP_READER_H_

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/win_scoped_handle.h"
#include "storage/zip_handle.h"

// Result of the most recent GetItemInfo or Close (and what UnzipArchive
// stores there).
extern int g_zipReaderLastError;
// Result of the most recent reading of an archive's end record and central
// directory.
extern int g_zipOpenError;

struct ZipItemRecord {
  // With the index -1 asked for, this holds the number of items.
  int index = 0;
  std::wstring name;
  // Windows attributes: normal, plus folder, archive, hidden and system as
  // the item says; never read-only.
  DWORD attributes = 0;
  FILETIME accessTime{};
  FILETIME creationTime{};
  FILETIME modificationTime{};
  std::int32_t compressedSize = 0;
  std::int32_t uncompressedSize = 0;
};

class ZipReader {
 public:
  ZipReader();
  ~ZipReader();

  // Opens the archive; the base folder becomes the current folder. Returns
  // kZipOk; kZipCannotOpenFile when the file cannot be opened;
  // kZipNotInitialised when this reader has an archive already;
  // kZipArchiveReadFailed (no end record, failed read) or
  // kZipArchiveInconsistent.
  int Open(const std::wstring& path);
  // Folder below which items are extracted; it ends with "\\".
  void SetBaseFolder(const std::wstring& folder) { _baseFolder = folder; }
  // Writes item index below the base folder as targetName (relative),
  // creating the folders of its path. A folder item creates the folders of
  // its own name instead. An item of size 0 creates no file. Returns kZipOk;
  // kZipBadArguments for a bad index or an unsafe name (nothing is written);
  // kZipCorrupt when the item's headers disagree or its data is damaged;
  // kZipCannotOpenFile when the file cannot be created; kZipWriteFailed when
  // reading or writing the data fails.
  int ExtractItem(int index, const std::wstring& targetName);

  // The number of items (index -1) or one item's record.
  static int GetItemInfo(ZipHandle* handle, int index, ZipItemRecord* record);
  // Closes the archive and frees the handle with its reader.
  static int Close(ZipHandle* handle);

 private:
  struct CentralHeader;
  struct ItemData;

  int ReadArchive();
  int FindEndRecord(std::uint64_t* position);
  int ReadCentralHeader();
  int GoToFirstItem();
  int GoToItem(int index);
  int CheckLocalHeader(std::uint64_t* dataStart, std::uint64_t* extraStart,
                       std::uint16_t* extraLength);
  int ItemInfo(int index, ZipItemRecord* record);
  int OpenItemData();
  long ReadItemData(std::uint8_t* into, std::uint32_t size);
  int CloseItemData();
  void CreateFolders(const std::wstring& relative);
  int WriteItemFile(const ZipItemRecord& record, const std::wstring& path);

  VXWINScopedHandle _file;
  std::wstring _baseFolder;
  std::uint16_t _itemCount = 0;
  std::uint32_t _centralOffset = 0;
  std::uint64_t _bytesBefore = 0;

  int _currentIndex = 0;
  std::uint64_t _currentPosition = 0;
  bool _headerRead = false;
  std::unique_ptr<CentralHeader> _header;

  std::unique_ptr<ItemData> _item;
  bool _hasCachedRecord = false;
  ZipItemRecord _cachedRecord;
};

#endif  // VX_STORAGE_ZIP_READER_H_
