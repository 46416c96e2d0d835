/*
 * Decodes stored entry bytes with FastLZ or zlib, and encodes them for writing. Decoding
 * dispatches on the entry's method and allocates the smaller of the claimed size and the most the
 * stored bytes could expand to. It then shrinks the result's size to what the codec produced.
 * Codec failures and allocation failures both come back as empty data. Encoding allocates a
 * worst-case output, compresses into it and keeps the result only if the ratio test passes.
 * CompressForArchive reads two constant switches.
 */
#include "storage/indexed_archive_compression.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <new>

#include "fastlz.h"
#include "storage/indexed_archive_format.h"

namespace {

// Process-wide choices of the writer; nothing in the program turns them on.
const bool kCompressWithFastLZ = false;
const bool kCompressWithZlib = false;

// No input byte of either codec decodes to more output than this, so a larger
// claimed size is never worth allocating.
const uint64_t kFastLZMostBytesPerInputByte = 256;
const uint64_t kZlibMostBytesPerInputByte = 1032;

// A compression result is kept when compressed / original is below this plain
// ratio, which every successful compression meets.
const double kKeepCompressedBelowRatio = 90.0;

IndexedArchiveData NewData(uint64_t size, int method) {
  IndexedArchiveData data;
  AllocateArchiveData(data, size);
  data.method = method;
  return data;
}

IndexedArchiveData DecodeFastLZ(const IndexedArchiveData& data, uint64_t uncompressedSize) {
  // The size-0 test guards the read of the first byte below, and the INT_MAX limits keep every
  // length within the codec's int parameters.
  if (data.size == 0 || data.size > INT_MAX || uncompressedSize > INT_MAX) return {};
  // The top three bits of the first byte, plus one, give the level. For example, a first byte of
  // 0x20 gives 1 + 1 = 2. Only levels 1 and 2 are accepted.
  const int level = (data.Bytes()[0] >> 5) + 1;
  if (level != 1 && level != 2) return {};
  // For example, 100 stored bytes claiming a million output bytes allocate only 25,600. data.size
  // is at most INT_MAX here, so the product cannot overflow.
  const uint64_t room = std::min(uncompressedSize, data.size * kFastLZMostBytesPerInputByte);
  IndexedArchiveData result = NewData(room, kIndexedArchiveStored);
  const int produced = fastlz_decompress(data.Bytes(), static_cast<int>(data.size), result.Bytes(),
                                         static_cast<int>(room));
  // A result of zero bytes is treated like a failure, so it also gives empty data.
  if (produced <= 0) return {};
  // The buffer keeps its full allocation; only the size is cut to the bytes produced.
  result.size = static_cast<uint64_t>(produced);
  return result;
}

IndexedArchiveData KeepIfRatioPasses(IndexedArchiveData compressed,
                                     const IndexedArchiveData& original) {
  const double ratio = static_cast<double>(compressed.size) / static_cast<double>(original.size);
  return ratio < kKeepCompressedBelowRatio ? compressed : original;
}

}  // namespace

IndexedArchiveData InflateArchiveData(const IndexedArchiveData& data, uint64_t uncompressedSize) {
  // Both limits keep the casts to uLong and uLongf lossless. They also keep data.size * 1032
  // within 64 bits.
  if (data.size > UINT32_MAX || uncompressedSize > UINT32_MAX) return {};
  try {
    const uint64_t room = std::min(uncompressedSize, data.size * kZlibMostBytesPerInputByte);
    IndexedArchiveData result = NewData(room, kIndexedArchiveStored);
    uLongf produced = static_cast<uLongf>(room);
    // When room is too small for the whole stream, uncompress does not return Z_OK. That gives
    // empty data rather than a cut result.
    if (uncompress(result.Bytes(), &produced, data.Bytes(), static_cast<uLong>(data.size)) !=
        Z_OK) {
      return {};
    }
    result.size = produced;
    return result;
  } catch (const std::bad_alloc&) {
    return {};
  }
}

IndexedArchiveData DecompressArchiveData(const IndexedArchiveData& data,
                                         uint64_t uncompressedSize) {
  switch (data.method) {
    case kIndexedArchiveFastLZ:
      try {
        return DecodeFastLZ(data, uncompressedSize);
      } catch (const std::bad_alloc&) {
        return {};
      }
    case kIndexedArchiveZlib:
      return InflateArchiveData(data, uncompressedSize);
    default:
      return data;
  }
}

IndexedArchiveData CompressArchiveDataFastLZ(const IndexedArchiveData& data) {
  if (data.size == 0 || data.size > kIndexedArchiveInMemoryLimit) return data;
  const uint64_t n = data.size;
  IndexedArchiveData compressed =
      NewData(std::max<uint64_t>(66, n + n / 32 + 16), kIndexedArchiveFastLZ);
  const int c = fastlz_compress_level(2, data.Bytes(), static_cast<int>(n), compressed.Bytes());
  // A non-positive count from the codec means failure, so the original data is kept.
  if (c <= 0) return data;
  compressed.size = static_cast<uint64_t>(c);
  return KeepIfRatioPasses(std::move(compressed), data);
}

IndexedArchiveData CompressArchiveDataZlib(const IndexedArchiveData& data) {
  if (data.size == 0 || data.size > kIndexedArchiveInMemoryLimit) return data;
  const uLong n = static_cast<uLong>(data.size);
  // compressBound is zlib's worst-case output for n bytes. It is passed in through length and
  // replaced by the bytes actually written.
  IndexedArchiveData compressed = NewData(compressBound(n), kIndexedArchiveZlib);
  uLongf length = static_cast<uLongf>(compressed.size);
  if (compress(compressed.Bytes(), &length, data.Bytes(), n) != Z_OK) return data;
  compressed.size = length;
  return KeepIfRatioPasses(std::move(compressed), data);
}

IndexedArchiveData CompressForArchive(const IndexedArchiveData& data) {
  if (kCompressWithFastLZ) return CompressArchiveDataFastLZ(data);
  if (kCompressWithZlib) return CompressArchiveDataZlib(data);
  return data;
}

bool ArchiveWriterCompresses() { return kCompressWithFastLZ || kCompressWithZlib; }
