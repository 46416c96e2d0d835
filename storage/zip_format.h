// Fixed facts of the zip file layout shared by the writer and the reader:
// record signatures and sizes, and little-endian field access.
#ifndef VX_STORAGE_ZIP_FORMAT_H_
#define VX_STORAGE_ZIP_FORMAT_H_

#include <cstddef>
#include <cstdint>

constexpr std::uint32_t kZipLocalHeaderSignature = 0x04034B50;
constexpr std::uint32_t kZipCentralHeaderSignature = 0x02014B50;
constexpr std::uint32_t kZipEndRecordSignature = 0x06054B50;

constexpr std::size_t kZipLocalHeaderSize = 30;
constexpr std::size_t kZipCentralHeaderSize = 46;
constexpr std::size_t kZipEndRecordSize = 22;

// Info-ZIP extended timestamp ("UT"): flag bits for modification, access and
// creation times, each followed by a 4-byte Unix time when set.
constexpr std::uint16_t kZipExtendedTimestampId = 0x5455;
constexpr std::uint8_t kZipTimestampAllTimes = 7;

constexpr std::uint16_t kZipMethodStored = 0;
constexpr std::uint16_t kZipMethodDeflated = 8;
// Sizes and CRC follow the data in a descriptor.
constexpr std::uint16_t kZipFlagDataDescriptor = 8;

// Item data moves through buffers of this size.
constexpr std::size_t kZipBlockSize = 16384;

inline void PutLe16(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void PutLe32(std::uint8_t* at, std::uint32_t value) {
  PutLe16(at, static_cast<std::uint16_t>(value));
  PutLe16(at + 2, static_cast<std::uint16_t>(value >> 16));
}

inline std::uint16_t GetLe16(const std::uint8_t* at) {
  return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

inline std::uint32_t GetLe32(const std::uint8_t* at) {
  return GetLe16(at) | (static_cast<std::uint32_t>(GetLe16(at + 2)) << 16);
}

#endif  // VX_STORAGE_ZIP_FORMAT_H_
