/*
 * Reads files out of the indexed archives built into the executable and out of downloaded web-app
 * bundles. Each call opens its built-in archive afresh through OpenEmbeddedArchive over the
 * module's resource bytes, so calls share no stream and this file keeps no state. ReadWebAppEntry
 * chooses, per call, between the bundle named by LaunchBundlePath and the built-in archive. It
 * then hands off to ReadWebAppEntryFromFile or ReadEmbeddedWebAppEntry, and both read from block
 * "webapp". Extraction looks the entry up before it opens the destination.
 */
#include "webapp/web_app_archive.h"

#include <fstream>
#include <memory>

#include "CEF_Container/shared/browser/resource_util.h"
#include "network/web_app_bundles.h"
#include "platform/file_system_delegate.h"
#include "storage/indexed_archive.h"
#include "webapp/memory_input_stream.h"

namespace {

// Block that holds the web application's files, both in the built-in archives and in downloaded
// bundles.
const char kWebAppBlock[] = "webapp";

const char* WebAppArchiveName(bool readOnly) {
  return readOnly ? "desktop-readonly.idxar" : "desktop.idxar";
}

// A stream over the built-in archive's bytes in the module; null for a name
// that is not one.
std::unique_ptr<MemoryInputStream> OpenEmbeddedArchive(const std::string& resourceName) {
  const unsigned char* bytes = nullptr;
  std::size_t size = 0;
  // An unknown resource name stops here, and each caller turns the null stream into its own empty
  // result.
  if (!client::GetBinaryResourceBytes(resourceName, bytes, size)) return nullptr;
  return std::make_unique<MemoryInputStream>(bytes, size);
}

}  // namespace

bool ExtractEmbeddedArchiveEntry(const std::string& resourceName,
                                 const std::string& fileIdentifier,
                                 const std::string& blockIdentifier,
                                 const std::string& destinationPath) {
  const std::unique_ptr<MemoryInputStream> in = OpenEmbeddedArchive(resourceName);
  if (!in) return false;
  IndexedArchiveFile archive(*in);
  const IndexedArchiveFileKey key{blockIdentifier, fileIdentifier};
  // A stored size of zero covers both a missing entry and an empty one. Checking it before the
  // output is opened keeps a failed lookup from creating or truncating the destination.
  if (archive.FindFile(*in, key).storedSize == 0) return false;
  std::ofstream out = g_fileSystem->OpenOutputStream(destinationPath);
  if (!out.is_open()) return false;
  bool extracted = archive.ExtractFile(*in, out, key);
  // Closing flushes the stream, so a late write error shows in fail() only after close. Any
  // failure then removes the partial file.
  out.close();
  extracted = extracted && !out.fail();
  if (!extracted) g_fileSystem->RemoveItem(destinationPath);
  return extracted;
}

std::string ListEmbeddedArchiveEntries(const std::string& resourceName) {
  const std::unique_ptr<MemoryInputStream> in = OpenEmbeddedArchive(resourceName);
  // An unknown name gives the JSON of an empty listing, not an error.
  if (!in) return IndexedArchive::ListingToJson({});
  IndexedArchiveFile archive(*in);
  return IndexedArchive::ListingToJson(archive.ListFiles(*in));
}

IndexedArchiveData ReadEmbeddedArchiveEntry(const std::string& resourceName,
                                            const std::string& fileIdentifier,
                                            const std::string& blockIdentifier) {
  const std::unique_ptr<MemoryInputStream> in = OpenEmbeddedArchive(resourceName);
  if (!in) return {};
  // The key is ordered block first, then file, which is the reverse of this function's parameters.
  return IndexedArchive::ReadFileFromStream(*in, {blockIdentifier, fileIdentifier});
}

IndexedArchiveData ReadEmbeddedWebAppEntry(bool readOnly, const std::string& fileIdentifier) {
  return ReadEmbeddedArchiveEntry(WebAppArchiveName(readOnly), fileIdentifier, kWebAppBlock);
}

IndexedArchiveData ReadWebAppEntryFromFile(const std::string& archivePath,
                                           const std::string& fileIdentifier) {
  return IndexedArchive::ReadFile(archivePath, {kWebAppBlock, fileIdentifier});
}

IndexedArchiveData ReadWebAppEntry(bool readOnly, const std::string& fileIdentifier) {
  // The preference is read once, so one request sees one choice of archive.
  // Only the editor's installed bundle must be there to be used.
  const std::string bundle = LaunchBundlePath(readOnly);
  // For example, when the editor's bundle is named but its file is absent, useBundle is false and
  // the built-in editor serves. When the reader's bundle is named, it is used even if absent, so
  // its reads come back empty.
  const bool useBundle = !bundle.empty() && (readOnly || g_fileSystem->Exists(bundle));
  if (useBundle) return ReadWebAppEntryFromFile(bundle, fileIdentifier);
  return ReadEmbeddedWebAppEntry(readOnly, fileIdentifier);
}

std::string BuiltInWebAppVersionJson(bool readOnly) {
  const IndexedArchiveData data =
      ReadEmbeddedArchiveEntry(WebAppArchiveName(readOnly), "appVersion.json", kWebAppBlock);
  // A missing entry has size 0, so the text is empty.
  return std::string(reinterpret_cast<const char*>(data.Bytes()), data.size);
}
