/*
 * Maps result codes to fixed texts. A linear table lookup feeds ZipErrorText, which first
 * redirects the reserved code kZipLastWriterResult to the writer's last recorded result. It then
 * copies a bounded, terminated text into the caller's buffer and returns the text's full length.
 */
#include "storage/zip_result.h"

#include <algorithm>
#include <cstring>

#include "storage/zip_writer.h"

namespace {

struct ZipResultText {
  int code;
  const char* text;
};

// The texts are the component's own, typo included.
constexpr ZipResultText kTexts[] = {
    {0, "Success"},
    {0x100, "Culdn't duplicate handle"},
    {0x200, "Couldn't create/open file"},
    {0x300, "Failed to allocate memory"},
    {0x400, "Error writing to file"},
    {0x500, "File not found in the zipfile"},
    {0x600, "Still more data to unzip"},
    {0x700, "Zipfile is corrupt or not a zipfile"},
    {0x800, "Error reading file"},
    {0x10000, "Caller: faulty arguments"},
    {0x20000, "Caller: can only get memory of a memory zipfile"},
    {0x30000, "Caller: not enough space allocated for memory zipfile"},
    {0x40000, "Caller: there was a previous error"},
    {0x50000, "Caller: additions to the zip have already been ended"},
    {0x60000, "Zip-bug: the anticipated size turned out wrong"},
    {0x70000, "Caller: the file had already been partially unzipped"},
    {0x80000, "Caller: mixing creation and opening of zip"},
    {0x1000000, "Zip-bug: internal initialisation not completed"},
    {0x2000000, "Zip-bug: trying to seek the unseekable"},
    {0x4000000, "Zip-bug: tried to change mind, but not allowed"},
    {0x5000000, "Zip-bug: an internal error during flation"},
};

// Scans the table front to back. A code missing from it, such as the reader's negative archive
// codes, gets the fallback text, never null.
const char* TextOf(int code) {
  for (const ZipResultText& entry : kTexts) {
    if (entry.code == code) return entry.text;
  }
  return "unknown zip result code";
}

}  // namespace

int ZipErrorText(int code, char* buffer) {
  // No table entry uses code 1, so reserving it for the writer's last result hides no text.
  const char* text = TextOf(code == kZipLastWriterResult ? g_zipWriterLastError : code);
  const int length = static_cast<int>(std::strlen(text));
  if (buffer) {
    // At most 997 characters plus the terminator are written, so the buffer must hold 998 bytes.
    // The return value stays the untruncated length, so a caller can detect truncation.
    const int copied = std::min(length, kZipErrorTextMaxCopy);
    std::memcpy(buffer, text, copied);
    buffer[copied] = '\0';
  }
  return length;
}
