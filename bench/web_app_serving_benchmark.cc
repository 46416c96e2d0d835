// Measures serving the built-in editor web application: every file of its
// archive read through ReadWebAppEntry, as the scheme handler asks for them,
// once per pass. The rate counts the bytes served (decompressed) and is set
// against a memcpy of the whole archive made in the same run, so results
// compare across machines. Two more lines leave out the choice between
// bundle and built-in archive (which reads the preferences): the built-in
// archive read where it lies, and read from a copy made for each request,
// the cost that reading it in place avoids.

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <json/value.h>

#include "CEF_Container/shared/browser/resource_util.h"
#include "bench/benchmark_support.h"
#include "platform/json_text.h"
#include "storage/indexed_archive.h"
#include "webapp/web_app_archive.h"

namespace {

const char kEditorArchive[] = "desktop.idxar";
// Short measurements are repeated until they take at least this long.
const double kMinimumSeconds = 0.5;

std::vector<std::string> WebAppFiles() {
  std::vector<std::string> files;
  Json::Value listing;
  if (!ParseJsonText(ListEmbeddedArchiveEntries(kEditorArchive), &listing)) return files;
  for (const Json::Value& file : listing) {
    if (file["blockIdentifier"].asString() == "webapp") {
      files.push_back(file["fileIdentifier"].asString());
    }
  }
  return files;
}

// One pass served `files` files of `bytes` bytes in `seconds`.
void Report(const char* what, double files, double bytes, double seconds, double memcpyRate) {
  const double rate = bytes / seconds / 1e6;
  std::printf("%-36s %9.1f MB/s %8.1f us per file   ratio to memcpy %7.4f\n", what, rate,
              seconds / files * 1e6, rate / memcpyRate);
}

int Run(const std::string&) {
  const unsigned char* archive = nullptr;
  std::size_t archiveSize = 0;
  const std::vector<std::string> files = WebAppFiles();
  if (!client::GetBinaryResourceBytes(kEditorArchive, archive, archiveSize) || files.empty()) {
    std::printf("the built-in editor archive is missing\n");
    return 1;
  }

  uint64_t servedBytes = 0;
  for (const std::string& file : files) servedBytes += ReadWebAppEntry(false, file).size;

  std::vector<unsigned char> copy(archiveSize);
  const double memcpySeconds =
      MeanSeconds(kMinimumSeconds, [&] { std::memcpy(copy.data(), archive, archiveSize); });
  const double servePassSeconds = MeanSeconds(kMinimumSeconds, [&] {
    for (const std::string& file : files) ReadWebAppEntry(false, file);
  });
  const double inPlacePassSeconds = MeanSeconds(kMinimumSeconds, [&] {
    for (const std::string& file : files) ReadEmbeddedWebAppEntry(false, file);
  });
  const double copyPassSeconds = MeanSeconds(kMinimumSeconds, [&] {
    for (const std::string& file : files) {
      std::istringstream in;
      client::LoadBinaryResourceStream(kEditorArchive, in);
      IndexedArchive::ReadFileFromStream(in, {"webapp", file});
    }
  });

  const double memcpyRate = archiveSize / memcpySeconds / 1e6;
  std::printf("Editor archive: %.3f MB, %zu files, %.3f MB served per pass (MB = 10^6 bytes)\n",
              archiveSize / 1e6, files.size(), servedBytes / 1e6);
  std::printf("%-36s %10.1f MB/s\n\n", "memcpy of the archive", memcpyRate);
  const double n = static_cast<double>(files.size());
  Report("ReadWebAppEntry, every file", n, servedBytes, servePassSeconds, memcpyRate);
  Report("built-in archive read in place", n, servedBytes, inPlacePassSeconds, memcpyRate);
  Report("built-in archive copied per request", n, servedBytes, copyPassSeconds, memcpyRate);
  return 0;
}

}  // namespace

int main() { return RunInTemporaryFolder("vx-web-app-serving-benchmark", Run); }
