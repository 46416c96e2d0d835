/*
 * Encodes and decodes the little-endian trailer and directory entries of indexed archives, and
 * supplies stream helpers for positioned reads and zero padding. A reader calls
 * ReadTrailerEndingAt first. It then calls ReadBlockEntries or ReadFileEntries, which fetch the
 * directory bytes just before the trailer, parse each fixed-size entry header followed by its name
 * (and title), and drop entries that point outside the archive. Writing builds the entries and
 * trailer in one in-memory FieldWriter buffer and emits them with a single stream write. Every
 * bounds test on values read from the stream goes through RangeWithin, so sums of untrusted
 * offsets and sizes cannot wrap.
 */
#include "storage/indexed_archive_records.h"

#include <algorithm>
#include <string>
#include <unordered_set>

namespace {

// Little-endian fields out of a byte range whose bounds were checked before.
class FieldReader {
 public:
  // FieldReader has no limit of its own: callers must already have checked that enough bytes
  // follow p for every field they take.
  explicit FieldReader(const char* p) : p_(reinterpret_cast<const unsigned char*>(p)) {}
  uint32_t U32() { return static_cast<uint32_t>(Take(4)); }
  uint64_t U64() { return Take(8); }

 private:
  uint64_t Take(int width) {
    uint64_t value = 0;
    // Builds the value from the highest byte down, so the bytes 01 02 03 04 read as 0x04030201.
    for (int i = width - 1; i >= 0; --i) value = (value << 8) | p_[i];
    p_ += width;
    return value;
  }
  const unsigned char* p_;
};

// Collects fields and raw text in memory, so a whole directory and its trailer leave in one stream
// write.
class FieldWriter {
 public:
  void U32(uint32_t value) { Put(value, 4); }
  void U64(uint64_t value) { Put(value, 8); }
  void Text(const std::string& text) { bytes_ += text; }
  const std::string& Bytes() const { return bytes_; }

 private:
  void Put(uint64_t value, int width) {
    // Lowest byte first: U32(0x04030201) appends 01 02 03 04, the inverse of FieldReader::Take.
    for (int i = 0; i < width; ++i) bytes_.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  }
  std::string bytes_;
};

// True when [offset, offset + size) lies within [0, limit), without overflow.
bool RangeWithin(uint64_t offset, uint64_t size, uint64_t limit) {
  // Testing offset first keeps limit - offset from going negative, and no sum is formed that could
  // wrap. For example, limit 100, offset 90, size 20 fails because 20 > 10.
  return offset <= limit && size <= limit - offset;
}

// The directory's bytes, or false when it does not lie within the archive.
bool ReadDirectory(std::istream& in, uint64_t begin, uint64_t end,
                   const IndexedArchiveTrailer& trailer, std::string* bytes) {
  // The directory and the 40-byte trailer must both fit between begin and end. A 100-byte archive
  // can hold a directory of at most 60 bytes.
  const uint64_t length = end - begin;
  if (length < kIndexedArchiveTrailerLength ||
      trailer.directoryLength > length - kIndexedArchiveTrailerLength) {
    return false;
  }
  // The size is checked against the archive before this resize, so a forged directoryLength cannot
  // request more memory than the archive holds.
  bytes->resize(trailer.directoryLength);
  // The directory sits immediately before the trailer.
  return ReadBytesAt(in, end - kIndexedArchiveTrailerLength - trailer.directoryLength,
                     bytes->data(), trailer.directoryLength);
}

// Takes the next `length` bytes of the directory as text; false when fewer
// are left.
bool TakeText(const std::string& directory, uint64_t* cursor, uint64_t length, std::string* text) {
  if (!RangeWithin(*cursor, length, directory.size())) return false;
  text->assign(directory, *cursor, length);
  *cursor += length;
  return true;
}

// Parse the entry at *cursor and move past it; false when it does not lie
// whole in the directory.
bool ParseEntry(const std::string& directory, uint64_t* cursor, IndexedArchiveBlockEntry* e) {
  // Checks only the fixed header here. The name that follows is bounded separately by TakeText
  // against what remains of the directory.
  if (!RangeWithin(*cursor, kIndexedArchiveBlockEntryLength, directory.size())) return false;
  FieldReader r(directory.data() + *cursor);
  e->offset = r.U64();
  e->size = r.U64();
  e->reserved1 = r.U64();
  e->reserved2 = r.U64();
  const uint32_t nameLength = r.U32();
  *cursor += kIndexedArchiveBlockEntryLength;
  // The cursor has already passed the header, so the name is taken from the bytes right after it.
  return TakeText(directory, cursor, nameLength, &e->name);
}

bool ParseEntry(const std::string& directory, uint64_t* cursor, IndexedArchiveFileEntry* e) {
  if (!RangeWithin(*cursor, kIndexedArchiveFileEntryLength, directory.size())) return false;
  FieldReader r(directory.data() + *cursor);
  e->offset = r.U64();
  e->storedSize = r.U64();
  e->reserved1 = r.U64();
  e->method = r.U32();
  e->uncompressedSize = r.U64();
  e->reserved2 = r.U64();
  const uint32_t nameLength = r.U32();
  const uint32_t titleLength = r.U32();
  *cursor += kIndexedArchiveFileEntryLength;
  // The title follows the name. The && short-circuit means the title is never read when the name
  // does not fit.
  return TakeText(directory, cursor, nameLength, &e->name) &&
         TakeText(directory, cursor, titleLength, &e->title);
}

// Whether the bytes an entry points at lie within its archive.
bool LiesWithin(const IndexedArchiveBlockEntry& e, uint64_t length) {
  // Block entries are bounded by size, file entries by storedSize (the bytes actually kept in the
  // archive).
  return RangeWithin(e.offset, e.size, length);
}

bool LiesWithin(const IndexedArchiveFileEntry& e, uint64_t length) {
  return RangeWithin(e.offset, e.storedSize, length);
}

// Parses at most trailer.entryCount entries in order. Each entry's length depends on its name (and
// title), so the first malformed entry ends the list. An out-of-range entry is skipped but parsing
// continues, because the cursor has already moved past it. A huge entryCount costs no memory,
// since only parsed entries are pushed.
template <typename Entry>
std::vector<Entry> ReadEntries(std::istream& in, uint64_t begin, uint64_t end,
                               const IndexedArchiveTrailer& trailer) {
  std::vector<Entry> entries;
  std::string directory;
  if (!ReadDirectory(in, begin, end, trailer, &directory)) return entries;
  uint64_t cursor = 0;
  for (uint32_t i = 0; i < trailer.entryCount; ++i) {
    Entry e;
    if (!ParseEntry(directory, &cursor, &e)) break;
    // Entry offsets are relative to begin, so they are checked against the archive's own length,
    // end - begin.
    if (LiesWithin(e, end - begin)) entries.push_back(std::move(e));
  }
  return entries;
}

// Field order matches ReadTrailerEndingAt. The version written is always kIndexedArchiveVersion,
// whatever the trailer that was read held. The magic comes last, so it forms the archive's final
// bytes.
void WriteTrailer(FieldWriter* w, uint64_t directoryLength, uint32_t count) {
  w->U32(kIndexedArchiveVersion);
  w->U32(kIndexedArchiveTrailerLength);
  w->U64(directoryLength);
  w->U32(count);
  w->U32(kIndexedArchiveConstantA);
  w->U64(kIndexedArchiveConstantB);
  w->U64(kIndexedArchiveMagic);
}

void WriteEntry(FieldWriter* w, const IndexedArchiveBlockEntry& e) {
  w->U64(e.offset);
  w->U64(e.size);
  w->U64(e.reserved1);
  w->U64(e.reserved2);
  w->U32(static_cast<uint32_t>(e.name.size()));
  w->Text(e.name);
}

void WriteEntry(FieldWriter* w, const IndexedArchiveFileEntry& e) {
  w->U64(e.offset);
  w->U64(e.storedSize);
  w->U64(e.reserved1);
  w->U32(e.method);
  w->U64(e.uncompressedSize);
  w->U64(e.reserved2);
  w->U32(static_cast<uint32_t>(e.name.size()));
  w->U32(static_cast<uint32_t>(e.title.size()));
  w->Text(e.name);
  w->Text(e.title);
}

// Returns the size of the buffer (entries plus trailer) even when out.write fails. Callers learn
// of a failure only from the stream's state.
template <typename Entry>
uint64_t WriteEntries(std::ostream& out, const std::vector<Entry>& entries) {
  FieldWriter w;
  uint64_t directoryLength = 0;
  for (const Entry& e : entries) {
    WriteEntry(&w, e);
    directoryLength += EntryLength(e);
  }
  WriteTrailer(&w, directoryLength, static_cast<uint32_t>(entries.size()));
  out.write(w.Bytes().data(), static_cast<std::streamsize>(w.Bytes().size()));
  return w.Bytes().size();
}

}  // namespace

// The clear() lets a stream left at eof or fail by an earlier read still seek. A failed seek
// yields 0, the same as an empty stream.
uint64_t StreamLength(std::istream& in) {
  in.clear();
  if (!in.seekg(0, std::ios::end)) return 0;
  const std::streamoff end = in.tellg();
  return end > 0 ? static_cast<uint64_t>(end) : 0;
}

bool ReadBytesAt(std::istream& in, uint64_t position, char* out, uint64_t n) {
  // A previous short read leaves eofbit set, which would make this seekg fail without the clear().
  in.clear();
  if (!in.seekg(static_cast<std::streamoff>(position))) return false;
  in.read(out, static_cast<std::streamsize>(n));
  // Fewer than n bytes means the stream ended inside the range.
  return static_cast<uint64_t>(in.gcount()) == n;
}

bool ReadTrailerEndingAt(std::istream& in, uint64_t end, IndexedArchiveTrailer* trailer) {
  // The trailer is a fixed 40-byte record, read whole from just before end.
  char bytes[kIndexedArchiveTrailerLength];
  if (end < kIndexedArchiveTrailerLength ||
      !ReadBytesAt(in, end - kIndexedArchiveTrailerLength, bytes, sizeof bytes)) {
    return false;
  }
  FieldReader r(bytes);
  trailer->version = r.U32();
  trailer->trailerLength = r.U32();
  trailer->directoryLength = r.U64();
  trailer->entryCount = r.U32();
  trailer->constantA = r.U32();
  trailer->constantB = r.U64();
  trailer->magic = r.U64();
  return true;
}

std::vector<IndexedArchiveBlockEntry> ReadBlockEntries(std::istream& in, uint64_t begin,
                                                       uint64_t end,
                                                       const IndexedArchiveTrailer& trailer) {
  std::vector<IndexedArchiveBlockEntry> entries =
      ReadEntries<IndexedArchiveBlockEntry>(in, begin, end, trailer);
  // Every lookup by name would find the first of them, while a listing would
  // go through the first one's files once per entry.
  std::unordered_set<std::string> names;
  for (const IndexedArchiveBlockEntry& entry : entries) {
    // A single repeated name discards every block entry, not just the second one.
    if (!names.insert(entry.name).second) return {};
  }
  return entries;
}

std::vector<IndexedArchiveFileEntry> ReadFileEntries(std::istream& in, uint64_t begin, uint64_t end,
                                                     const IndexedArchiveTrailer& trailer) {
  return ReadEntries<IndexedArchiveFileEntry>(in, begin, end, trailer);
}

uint64_t WriteDirectory(std::ostream& out, const std::vector<IndexedArchiveBlockEntry>& entries) {
  return WriteEntries(out, entries);
}

uint64_t WriteDirectory(std::ostream& out, const std::vector<IndexedArchiveFileEntry>& entries) {
  return WriteEntries(out, entries);
}

void WriteZeros(std::ostream& out, uint64_t count) {
  // Writes from a shared 64 KiB zero buffer. It stops as soon as the stream fails; for example,
  // count 150000 writes 65536, 65536, then 18928.
  static const char zeros[65536] = {};
  while (count > 0 && out) {
    const uint64_t n = std::min<uint64_t>(count, sizeof zeros);
    out.write(zeros, static_cast<std::streamsize>(n));
    count -= n;
  }
}
