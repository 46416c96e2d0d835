// Build tool: packs the files that the program embeds into indexed archives.
//
//   pack_resource_archive archive OUTPUT BLOCK [NAME PATH]...
//     An archive of the one block BLOCK. The file at PATH is stored under the
//     identifier NAME with every "/" turned into "_", with NAME (its URL path)
//     as title, as a zlib stream (method 3).
//   pack_resource_archive document OUTPUT TIMELINE_JSON
//     A document holding the timeline text, written the way the program
//     writes documents.
//
// Exits 0 when the output was written whole; 1 when anything failed, with a
// line on standard error and no output left behind; 2 on bad usage.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/encoding_utilities.h"
#include "platform/file_system_delegate.h"
#include "storage/indexed_archive.h"
#include "storage/indexed_archive_compression.h"
#include "storage/indexed_archive_records.h"

namespace {

// Reports the failure and removes what was written of the output, so that
// no half-written archive is taken for a built one.
int Fail(const std::string& output, const std::string& message) {
  std::fprintf(stderr, "pack_resource_archive: %s\n", message.c_str());
  g_fileSystem->RemoveItem(output);
  return 1;
}

// The archive writer never compresses (the program stores what it writes),
// so the block is put together here from compressed entries and written
// with the format's own directory writer.
int PackArchive(const std::string& output, const std::string& block,
                const std::vector<std::string>& namesAndPaths) {
  std::ofstream out = g_fileSystem->OpenOutputStream(output);
  if (!out.good()) return Fail(output, "cannot write " + output);
  // The file must be closed before it can be removed.
  auto fail = [&](const std::string& message) {
    out.close();
    return Fail(output, message);
  };
  std::vector<IndexedArchiveFileEntry> files;
  uint64_t position = 0;
  for (size_t i = 0; i + 1 < namesAndPaths.size(); i += 2) {
    const std::string& name = namesAndPaths[i];
    const std::string& path = namesAndPaths[i + 1];
    bool ok = false;
    const IndexedArchiveData data = g_fileSystem->ReadBinaryFile(path, &ok);
    if (!ok || data.Empty()) return fail("cannot read " + path + " (or it is empty)");
    const IndexedArchiveData compressed = CompressArchiveDataZlib(data);
    if (compressed.method != kIndexedArchiveZlib) return fail("cannot compress " + path);
    out.write(reinterpret_cast<const char*>(compressed.Bytes()),
              static_cast<std::streamsize>(compressed.size));

    IndexedArchiveFileEntry entry;
    entry.offset = position;
    entry.storedSize = compressed.size;
    entry.method = kIndexedArchiveZlib;
    entry.uncompressedSize = data.size;
    entry.name = name;
    std::replace(entry.name.begin(), entry.name.end(), '/', '_');
    entry.title = name;
    files.push_back(entry);
    position += compressed.size;
  }
  IndexedArchiveBlockEntry blockEntry;
  blockEntry.size = position + WriteDirectory(out, files);
  blockEntry.name = block;
  WriteDirectory(out, std::vector<IndexedArchiveBlockEntry>{blockEntry});
  out.close();
  return out.fail() ? Fail(output, "writing " + output + " failed") : 0;
}

int PackDocument(const std::string& output, const std::string& timelineJson) {
  if (!IndexedArchive::Create(output, DocumentBlockNames()) ||
      !IndexedArchive::AddFileFromPathInPlace(output, {"timeline", "timeline3.json"}, "",
                                              timelineJson)) {
    return Fail(output, "cannot write the document " + output + " from " + timelineJson);
  }
  return 0;
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.push_back(WideToUtf8(wide[i]));
  LocalFree(wide);

  if (args.size() >= 3 && args.size() % 2 == 1 && args[0] == "archive") {
    return PackArchive(args[1], args[2], std::vector<std::string>(args.begin() + 3, args.end()));
  }
  if (args.size() == 3 && args[0] == "document") return PackDocument(args[1], args[2]);
  std::fprintf(stderr,
               "usage: pack_resource_archive archive OUTPUT BLOCK [NAME PATH]...\n"
               "       pack_resource_archive document OUTPUT TIMELINE_JSON\n");
  return 2;
}
