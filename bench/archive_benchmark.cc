// Measures the document archive on a document of about 200 MB (stored
// attachments and a FastLZ-compressed timeline; the first argument, when
// given, asks for another size in MB): writing it and reading every file
// back, then the FastLZ codec at both levels and zlib on text, JSON-like and
// random data. Each figure is set against plain work on the same bytes in
// the same run, one anchor per line: CopyFileW and a bare ReadFile/WriteFile
// loop with a buffer of the archive's copy chunk for the files, fresh buffers
// filled with memset for the memory the read-back hands out, and memcpy for
// the codecs. Every figure is the best of several runs, since the machine may
// be busy with other work.

#include <windows.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchmark_support.h"
#include "fastlz.h"
#include "platform/encoding_utilities.h"
#include "platform/file_system_delegate.h"
#include "platform/text_utilities.h"
#include "platform/win_scoped_handle.h"
#include "storage/document_layout.h"
#include "storage/indexed_archive.h"
#include "storage/indexed_archive_compression.h"
#include "storage/indexed_archive_records.h"

namespace {

const uint64_t kMiB = 1024 * 1024;
const int kDefaultAttachmentCount = 19;
const uint64_t kAttachmentSize = 10 * kMiB;
const uint64_t kTimelineSize = 8 * kMiB;
const uint64_t kCodecSampleSize = 8 * kMiB;
// File operations are timed this many times and the best run kept.
const int kFileRuns = 3;
// Memory work is repeated until it takes this long, and that too kFileRuns
// times, keeping the best mean.
const double kMinimumSeconds = 0.3;

double BestSeconds(const std::function<void()>& run) {
  double best = Seconds(run);
  for (int i = 1; i < kFileRuns; ++i) best = std::min(best, Seconds(run));
  return best;
}

// Best over kFileRuns of the mean seconds per run, each repeating until
// kMinimumSeconds have passed.
double BestMeanSeconds(const std::function<void()>& run) {
  double best = MeanSeconds(kMinimumSeconds, run);
  for (int i = 1; i < kFileRuns; ++i) best = std::min(best, MeanSeconds(kMinimumSeconds, run));
  return best;
}

// One line: the measured rate, its anchor's rate on the same bytes, and the
// ratio of the two.
void Report(const std::string& what, uint64_t bytes, double seconds, const std::string& anchor,
            double anchorSeconds) {
  const double rate = bytes / seconds / 1e6;
  const double anchorRate = bytes / anchorSeconds / 1e6;
  std::printf("%-34s %9.1f MB/s   vs %-32s %9.1f MB/s   ratio %6.3f\n", what.c_str(), rate,
              anchor.c_str(), anchorRate, rate / anchorRate);
}

// JSON-like records, as a timeline's text is.
std::string TimelineText(uint64_t size) {
  std::string text;
  for (int i = 0; text.size() < size; ++i) {
    text += "{\"id\":\"" + std::to_string(i) + "\",\"title\":\"Event " + std::to_string(i % 997) +
            "\",\"start\":\"2024-01-" + std::to_string(1 + i % 28) +
            "\",\"tags\":[\"history\",\"draft\"],\"image\":{\"guid\":\"A" + std::to_string(i % 19) +
            "\"}},\n";
  }
  text.resize(size);
  return text;
}

// Prose: words drawn from a small vocabulary by a fixed generator.
std::string ProseText(uint64_t size) {
  static const char* const kWords[] = {
      "the",   "archive", "of",       "a",      "timeline", "holds",    "events", "and",
      "their", "notes",   "written",  "over",   "years",    "by",       "many",   "hands,",
      "with",  "dates",   "pictures", "places", "which",    "editors",  "keep",   "in",
      "order", "so",      "that",     "each",   "reader",   "follows.", "It",     "was"};
  std::string text;
  uint32_t seed = 12345;
  while (text.size() < size) {
    seed = seed * 1664525u + 1013904223u;
    text += kWords[(seed >> 16) % (sizeof kWords / sizeof kWords[0])];
    text += (seed >> 8) % 11 == 0 ? ".\n" : " ";
  }
  text.resize(size);
  return text;
}

std::string RandomBytes(uint64_t size) {
  std::string bytes(size, '\0');
  uint32_t seed = 777;
  for (char& c : bytes) {
    seed = seed * 1664525u + 1013904223u;
    c = static_cast<char>(seed >> 24);
  }
  return bytes;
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

// The honest floor for the archive's own copying: a ReadFile/WriteFile loop
// through one buffer of the archive's copy chunk, kept for the process as the
// archive keeps its own. With `to` empty the bytes are only read.
bool BareCopy(const std::string& from, const std::string& to) {
  static const std::unique_ptr<char[]> buffer(new char[kIndexedArchiveCopyChunk]);
  const VXWINScopedHandle in(CreateFileW(Utf8ToWide(from).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                         nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  const VXWINScopedHandle out(to.empty() ? INVALID_HANDLE_VALUE
                                         : CreateFileW(Utf8ToWide(to).c_str(), GENERIC_WRITE, 0,
                                                       nullptr, CREATE_ALWAYS,
                                                       FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!in.IsValid() || (!to.empty() && !out.IsValid())) return false;
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(in.Get(), buffer.get(), static_cast<DWORD>(kIndexedArchiveCopyChunk), &got,
                    nullptr)) {
      return false;
    }
    if (got == 0) return true;
    DWORD put = 0;
    if (!to.empty() && (!WriteFile(out.Get(), buffer.get(), got, &put, nullptr) || put != got)) {
      return false;
    }
  }
}

bool CopyFileOf(const std::string& from, const std::string& to) {
  return CopyFileW(Utf8ToWide(from).c_str(), Utf8ToWide(to).c_str(), FALSE) != 0;
}

// The number of attachments that makes the document about that many MB; the
// timeline compresses to about 1 MB.
int g_attachmentCount = kDefaultAttachmentCount;

bool SetDocumentSize(const char* megabytes) {
  char* end = nullptr;
  const double size = std::strtod(megabytes, &end);
  if (end == megabytes || *end != '\0' || size < 1 || size > 100000) return false;
  g_attachmentCount = static_cast<int>(std::max(0.0, (size - 1) * 1e6 / kAttachmentSize + 0.5));
  return true;
}

int MeasureDocument(const std::string& folder) {
  const std::string timeline = TimelineText(kTimelineSize);
  std::vector<IndexedArchiveOperation> adds;
  for (int i = 0; i < g_attachmentCount; ++i) {
    const std::string id = "A" + std::to_string(i);
    WriteAttachment(folder + "/" + id + ".bin", static_cast<uint32_t>(i + 1));
    adds.push_back(IndexedArchiveOperation::AddFromPath({kAttachmentsBlock, id}, id + ".jpg",
                                                        folder + "/" + id + ".bin"));
  }
  const std::string source = folder + "/source.idx";
  const std::string document = folder + "/Story.vexa";
  const std::string copy = folder + "/copy.vexa";
  WriteSourceArchive(source, CompressArchiveDataFastLZ(DataOf(timeline)), timeline.size());

  bool ok = true;
  const double writeSeconds =
      BestSeconds([&] { ok = IndexedArchive::CopyWithOperations(source, document, adds) && ok; });
  if (!ok || !IndexedArchive::IsValidDocument(document)) {
    std::printf("writing the document failed\n");
    return 1;
  }
  const uint64_t documentSize = g_fileSystem->FileSize(document);
  const double copyFileSeconds = BestSeconds([&] { ok = CopyFileOf(document, copy) && ok; });
  const double bareCopySeconds = BestSeconds([&] { ok = BareCopy(document, copy) && ok; });
  const double bareReadSeconds = BestSeconds([&] { ok = BareCopy(document, "") && ok; });
  if (!ok) {
    std::printf("copying the document failed\n");
    return 1;
  }

  const std::vector<IndexedArchiveFileInfo> files = IndexedArchive::ListFiles(document);
  uint64_t readBytes = 0;
  const double readSeconds = BestSeconds([&] {
    readBytes = 0;
    for (const IndexedArchiveFileInfo& file : IndexedArchive::ListFiles(document)) {
      readBytes +=
          IndexedArchive::ReadFile(document, {file.blockIdentifier, file.fileIdentifier}).size;
    }
  });
  if (readBytes != g_attachmentCount * kAttachmentSize + timeline.size()) {
    std::printf("reading the document back gave %llu bytes\n",
                static_cast<unsigned long long>(readBytes));
    return 1;
  }
  // The memory the read-back hands out: one fresh buffer per file (and per
  // compressed file a second one for its stored bytes), filled once.
  const double freshSeconds = BestSeconds([&] {
    for (const IndexedArchiveFileInfo& file : files) {
      IndexedArchiveData stored, decoded;
      AllocateArchiveData(stored, file.storedSize);
      std::memset(stored.Bytes(), 0, stored.size);
      if (file.blockIdentifier == kTimelineBlock) {
        AllocateArchiveData(decoded, timeline.size());
        std::memset(decoded.Bytes(), 0, decoded.size);
      }
    }
  });

  std::printf(
      "Document: %d stored attachments of %llu MiB and a timeline of %llu MiB, "
      "%.1f MB on disk; copy chunk %llu MiB\n",
      g_attachmentCount, static_cast<unsigned long long>(kAttachmentSize / kMiB),
      static_cast<unsigned long long>(kTimelineSize / kMiB), documentSize / 1e6,
      static_cast<unsigned long long>(kIndexedArchiveCopyChunk / kMiB));
  std::printf("Best of %d runs; MB = 10^6 bytes\n\n", kFileRuns);
  Report("write document", documentSize, writeSeconds, "CopyFileW", copyFileSeconds);
  Report("write document", documentSize, writeSeconds, "ReadFile/WriteFile loop", bareCopySeconds);
  Report("read every file back", readBytes, readSeconds, "CopyFileW", copyFileSeconds);
  Report("read every file back", readBytes, readSeconds, "ReadFile loop", bareReadSeconds);
  Report("read every file back", readBytes, readSeconds, "fresh buffers, memset", freshSeconds);
  return 0;
}

// Compression and decompression rates of one codec on one sample, each set
// against memcpy of the sample. Buffers are allocated and touched before
// timing, so only the codec is measured.
struct Codec {
  const char* name;
  // Both return the output length, 0 on failure.
  std::function<size_t(const std::string&, std::string*)> compress;
  std::function<size_t(const std::string&, size_t, std::string*)> decompress;
};

bool MeasureCodec(const Codec& codec, const char* sampleName, const std::string& sample,
                  double memcpySeconds) {
  std::string packed(sample.size() + sample.size() / 8 + 1024, '\1');
  std::string unpacked(sample.size(), '\1');
  size_t packedSize = 0;
  const double compressSeconds =
      BestMeanSeconds([&] { packedSize = codec.compress(sample, &packed); });
  if (packedSize == 0) return false;
  packed.resize(packedSize);
  size_t unpackedSize = 0;
  const double decompressSeconds =
      BestMeanSeconds([&] { unpackedSize = codec.decompress(packed, sample.size(), &unpacked); });
  if (unpackedSize != sample.size() || unpacked != sample) return false;
  const std::string what = std::string(codec.name) + " " + sampleName;
  std::printf("%s: %.1f%% of its size\n", what.c_str(), 100.0 * packedSize / sample.size());
  Report("  compress", sample.size(), compressSeconds, "memcpy", memcpySeconds);
  Report("  decompress", sample.size(), decompressSeconds, "memcpy", memcpySeconds);
  return true;
}

size_t FastLZCompress(int level, const std::string& in, std::string* out) {
  const int n = fastlz_compress_level(level, in.data(), static_cast<int>(in.size()), &(*out)[0]);
  return n > 0 ? static_cast<size_t>(n) : 0;
}

size_t FastLZDecompress(const std::string& in, size_t size, std::string* out) {
  const int n =
      fastlz_decompress(in.data(), static_cast<int>(in.size()), &(*out)[0], static_cast<int>(size));
  return n > 0 ? static_cast<size_t>(n) : 0;
}

size_t ZlibCompress(const std::string& in, std::string* out) {
  uLongf length = static_cast<uLongf>(out->size());
  return compress(reinterpret_cast<Bytef*>(&(*out)[0]), &length,
                  reinterpret_cast<const Bytef*>(in.data()), static_cast<uLong>(in.size())) == Z_OK
             ? length
             : 0;
}

size_t ZlibDecompress(const std::string& in, size_t size, std::string* out) {
  uLongf length = static_cast<uLongf>(size);
  return uncompress(reinterpret_cast<Bytef*>(&(*out)[0]), &length,
                    reinterpret_cast<const Bytef*>(in.data()),
                    static_cast<uLong>(in.size())) == Z_OK
             ? length
             : 0;
}

int MeasureCodecs() {
  const std::vector<std::pair<const char*, std::string>> samples = {
      {"text", ProseText(kCodecSampleSize)},
      {"JSON-like", TimelineText(kCodecSampleSize)},
      {"random", RandomBytes(kCodecSampleSize)}};
  const std::vector<Codec> codecs = {
      {"FastLZ level 1",
       [](const std::string& in, std::string* out) { return FastLZCompress(1, in, out); },
       FastLZDecompress},
      {"FastLZ level 2",
       [](const std::string& in, std::string* out) { return FastLZCompress(2, in, out); },
       FastLZDecompress},
      {"zlib", ZlibCompress, ZlibDecompress}};
  std::string target(kCodecSampleSize, '\1');
  std::printf("\nCodecs on %llu MiB samples\n",
              static_cast<unsigned long long>(kCodecSampleSize / kMiB));
  for (const auto& sample : samples) {
    const double memcpySeconds = BestMeanSeconds(
        [&] { std::memcpy(&target[0], sample.second.data(), sample.second.size()); });
    for (const Codec& codec : codecs) {
      if (!MeasureCodec(codec, sample.first, sample.second, memcpySeconds)) {
        std::printf("%s did not give the %s sample back\n", codec.name, sample.first);
        return 1;
      }
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 || (argc == 2 && !SetDocumentSize(argv[1]))) {
    std::printf("usage: archive_benchmark [document size in MB, 200 when not given]\n");
    return 2;
  }
  const int result = RunInTemporaryFolder("vx-archive-benchmark", MeasureDocument);
  return result != 0 ? result : MeasureCodecs();
}
