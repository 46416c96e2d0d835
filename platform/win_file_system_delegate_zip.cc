// The delegate's zip operations, driving the zip component of storage/.
#include <time.h>

#include <memory>
#include <utility>

#include "platform/diagnostics.h"
#include "platform/encoding_utilities.h"
#include "platform/win_file_system_delegate.h"
#include "storage/zip_reader.h"
#include "storage/zip_result.h"
#include "storage/zip_writer.h"

namespace {

// The folder and one "\\" must fit the reader's 260-unit base folder with
// its terminator.
constexpr std::size_t kMaxUnzipFolderLength = 258;

std::size_t LastSeparator(const std::string& path) { return path.find_last_of("/\\"); }

}  // namespace

bool VXWINFileSystemDelegate::ZipItems(const std::vector<std::string>& items,
                                       const std::string& zipPath) {
  // The writer turns file times into local calendar times.
  _tzset();
  ZipHandle* zip = ZipWriter::Create(Utf8ToWide(zipPath));
  if (!zip) return false;

  // (source, name in the archive); a folder's files are named from the
  // folder's own name on, and folders get no entry of their own.
  std::vector<std::pair<std::string, std::string>> files;
  for (const std::string& item : items) {
    const std::size_t separator = LastSeparator(item);
    if (IsDirectory(item)) {
      const std::string prefix =
          (separator == std::string::npos ? item : item.substr(0, separator)) + "/";
      for (const std::string& entry : ListDirectory(item, {}, true)) {
        if (!IsDirectory(entry)) files.emplace_back(entry, entry.substr(prefix.size()));
      }
    } else {
      files.emplace_back(item, separator == std::string::npos ? item : item.substr(separator + 1));
    }
  }

  bool ok = true;
  for (const auto& file : files) {
    const int result = ZipWriter::AddItem(zip, Utf8ToWide(file.second), Utf8ToWide(file.first));
    if (result != kZipOk) {
      char text[1000];
      ZipErrorText(result, text);
      LogLine(std::string("Error message: ") + text);
      ok = false;
    }
  }
  if (ZipWriter::Close(zip) != kZipOk) ok = false;
  return ok;
}

bool VXWINFileSystemDelegate::UnzipArchive(const std::string& zipPath,
                                           const std::string& folder) {
  const std::wstring archive = Utf8ToWide(zipPath);
  const std::wstring base = Utf8ToWide(folder);
  if (base.empty() || base.size() > kMaxUnzipFolderLength) {
    g_zipReaderLastError = kZipBadArguments;
    return false;
  }
  std::unique_ptr<ZipReader> owned(new ZipReader);
  g_zipReaderLastError = owned->Open(archive);
  if (g_zipReaderLastError != kZipOk) return false;
  owned->SetBaseFolder(base + L"\\");
  ZipReader* reader = owned.get();
  ZipHandle* zip = new ZipHandle(std::move(owned));

  ZipItemRecord record;
  ZipReader::GetItemInfo(zip, -1, &record);
  const int count = record.index;
  int extracted = 0;
  for (int index = 0; index < count; ++index) {
    if (ZipReader::GetItemInfo(zip, index, &record) == kZipOk) {
      g_zipReaderLastError = reader->ExtractItem(index, record.name);
    }
    if (g_zipReaderLastError == kZipOk) ++extracted;
  }
  ZipReader::Close(zip);
  return extracted == count;
}
