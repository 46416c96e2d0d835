// Measures the document archive on a document of about 200 MiB (stored
// attachments and a FastLZ-compressed timeline): writing it, reading every
// file back, and compressing and decompressing the timeline with FastLZ and
// zlib. Each figure is set against a plain copy of the same bytes made in the
// same run (CopyFileW for files, memcpy for memory), so results compare across
// machines.

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/benchmark_support.h"
#include "platform/encoding_utilities.h"
#include "platform/file_system_delegate.h"
#include "platform/text_utilities.h"
#include "storage/document_layout.h"
#include "storage/indexed_archive.h"
#include "storage/indexed_archive_compression.h"
#include "storage/indexed_archive_records.h"

namespace {

const uint64_t kMiB = 1024 * 1024;
const int kAttachmentCount = 19;
const uint64_t kAttachmentSize = 10 * kMiB;
const uint64_t kTimelineSize = 8 * kMiB;
// Short measurements are repeated until they take at least this long.
const double kMinimumSeconds = 0.5;

void Report(const char* what, uint64_t bytes, double seconds, double baselineSeconds,
            const char* baseline) {
  const double rate = bytes / seconds / 1e6;
  const double baselineRate = bytes / baselineSeconds / 1e6;
  std::printf("%-28s %9.1f MB %9.1f MB/s   %-9s %9.1f MB/s   ratio %6.3f\n", what, bytes / 1e6,
              rate, baseline, baselineRate, rate / baselineRate);
}

std::string TimelineText() {
  std::string text;
  for (int i = 0; text.size() < kTimelineSize; ++i) {
    text += "{\"id\":\"" + std::to_string(i) + "\",\"title\":\"Event " + std::to_string(i % 997) +
            "\",\"start\":\"2024-01-" + std::to_string(1 + i % 28) +
            "\",\"tags\":[\"history\",\"draft\"],\"image\":{\"guid\":\"A" + std::to_string(i % 19) +
            "\"}},\n";
  }
  text.resize(kTimelineSize);
  return text;
}

// Attachment bytes: photos and documents compress poorly, so mostly noise.
void WriteAttachment(const std::string& path, uint32_t seed) {
  std::vector<uint32_t> block(kMiB / 4);
  std::ofstream out = g_fileSystem->OpenOutputStream(path);
  for (uint64_t written = 0; written < kAttachmentSize; written += kMiB) {
    for (uint32_t& word : block) {
      seed = seed * 1664525u + 1013904223u;
      word = seed;
    }
    out.write(reinterpret_cast<const char*>(block.data()), kMiB);
  }
}

IndexedArchiveData DataOf(const std::string& text) {
  IndexedArchiveData data;
  AllocateArchiveData(data, text.size());
  std::memcpy(data.Bytes(), text.data(), text.size());
  return data;
}

// An archive with an empty "attachments" block and a "timeline" block holding
// the compressed timeline; the writer carries such a block over unchanged.
void WriteSourceArchive(const std::string& path, const IndexedArchiveData& compressed,
                        uint64_t uncompressedSize) {
  std::ofstream out = g_fileSystem->OpenOutputStream(path);
  IndexedArchiveBlockEntry attachments;
  attachments.name = kAttachmentsBlock;
  attachments.size = WriteDirectory(out, std::vector<IndexedArchiveFileEntry>());
  IndexedArchiveFileEntry entry;
  entry.storedSize = compressed.size;
  entry.method = static_cast<uint32_t>(compressed.method);
  entry.uncompressedSize = uncompressedSize;
  entry.name = kTimelineFile;
  out.write(reinterpret_cast<const char*>(compressed.Bytes()),
            static_cast<std::streamsize>(compressed.size));
  IndexedArchiveBlockEntry timeline;
  timeline.name = kTimelineBlock;
  timeline.offset = attachments.size;
  timeline.size =
      compressed.size + WriteDirectory(out, std::vector<IndexedArchiveFileEntry>{entry});
  WriteDirectory(out, std::vector<IndexedArchiveBlockEntry>{attachments, timeline});
}

double CopyFileSeconds(const std::string& from, const std::string& to) {
  return Seconds([&] { CopyFileW(Utf8ToWide(from).c_str(), Utf8ToWide(to).c_str(), FALSE); });
}

int Run(const std::string& folder) {
  const std::string timeline = TimelineText();
  const IndexedArchiveData timelineData = DataOf(timeline);
  std::vector<IndexedArchiveOperation> adds;
  for (int i = 0; i < kAttachmentCount; ++i) {
    const std::string id = "A" + std::to_string(i);
    WriteAttachment(folder + "/" + id + ".bin", static_cast<uint32_t>(i + 1));
    adds.push_back(IndexedArchiveOperation::AddFromPath({kAttachmentsBlock, id}, id + ".jpg",
                                                        folder + "/" + id + ".bin"));
  }
  const std::string source = folder + "/source.idx";
  const std::string document = folder + "/Story.vexa";
  WriteSourceArchive(source, CompressArchiveDataFastLZ(timelineData), timeline.size());

  bool ok = false;
  const double writeSeconds =
      Seconds([&] { ok = IndexedArchive::CopyWithOperations(source, document, adds); });
  const uint64_t documentSize = g_fileSystem->FileSize(document);
  if (!ok || !IndexedArchive::IsValidDocument(document)) {
    std::printf("writing the document failed\n");
    return 1;
  }
  const double copySeconds = CopyFileSeconds(document, folder + "/copy.vexa");

  uint64_t readBytes = 0;
  const double readSeconds = Seconds([&] {
    for (const IndexedArchiveFileInfo& file : IndexedArchive::ListFiles(document)) {
      readBytes +=
          IndexedArchive::ReadFile(document, {file.blockIdentifier, file.fileIdentifier}).size;
    }
  });
  if (readBytes != kAttachmentCount * kAttachmentSize + timeline.size()) {
    std::printf("reading the document back gave %llu bytes\n",
                static_cast<unsigned long long>(readBytes));
    return 1;
  }

  std::vector<char> copy(timeline.size());
  const double memcpySeconds =
      MeanSeconds(kMinimumSeconds, [&] { std::memcpy(copy.data(), timeline.data(), timeline.size()); });
  IndexedArchiveData fastlz, zlib, fastlzBack, zlibBack;
  const double fastlzSeconds =
      MeanSeconds(kMinimumSeconds, [&] { fastlz = CompressArchiveDataFastLZ(timelineData); });
  const double fastlzBackSeconds =
      MeanSeconds(kMinimumSeconds, [&] { fastlzBack = DecompressArchiveData(fastlz, timeline.size()); });
  const double zlibSeconds = MeanSeconds(kMinimumSeconds, [&] { zlib = CompressArchiveDataZlib(timelineData); });
  const double zlibBackSeconds =
      MeanSeconds(kMinimumSeconds, [&] { zlibBack = DecompressArchiveData(zlib, timeline.size()); });
  if (fastlzBack.size != timeline.size() || zlibBack.size != timeline.size() ||
      std::memcmp(fastlzBack.Bytes(), timeline.data(), timeline.size()) != 0 ||
      std::memcmp(zlibBack.Bytes(), timeline.data(), timeline.size()) != 0) {
    std::printf("a codec did not give the timeline back\n");
    return 1;
  }

  std::printf(
      "Document: %d stored attachments of %llu MiB and a timeline of %llu MiB, "
      "%.1f MB on disk\n",
      kAttachmentCount, static_cast<unsigned long long>(kAttachmentSize / kMiB),
      static_cast<unsigned long long>(kTimelineSize / kMiB), documentSize / 1e6);
  std::printf("Timeline compressed: FastLZ %.1f%%, zlib %.1f%% of its size (MB = 10^6 bytes)\n\n",
              100.0 * fastlz.size / timeline.size(), 100.0 * zlib.size / timeline.size());
  Report("write document", documentSize, writeSeconds, copySeconds, "CopyFileW");
  Report("read every file back", readBytes, readSeconds, copySeconds, "CopyFileW");
  Report("FastLZ compress timeline", timeline.size(), fastlzSeconds, memcpySeconds, "memcpy");
  Report("FastLZ decompress timeline", timeline.size(), fastlzBackSeconds, memcpySeconds, "memcpy");
  Report("zlib compress timeline", timeline.size(), zlibSeconds, memcpySeconds, "memcpy");
  Report("zlib decompress timeline", timeline.size(), zlibBackSeconds, memcpySeconds, "memcpy");
  return 0;
}

}  // namespace

int main() { return RunInTemporaryFolder("vx-archive-benchmark", Run); }
