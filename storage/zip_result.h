// Result codes shared by the zip writer and reader, and their texts.
#ifndef VX_STORAGE_ZIP_RESULT_H_
#define VX_STORAGE_ZIP_RESULT_H_

constexpr int kZipOk = 0;
constexpr int kZipCannotOpenFile = 0x200;
constexpr int kZipOutOfMemory = 0x300;
constexpr int kZipWriteFailed = 0x400;
constexpr int kZipCorrupt = 0x700;
constexpr int kZipReadFailed = 0x800;
constexpr int kZipBadArguments = 0x10000;
constexpr int kZipPreviousError = 0x40000;
constexpr int kZipMixedKinds = 0x80000;
constexpr int kZipNotInitialised = 0x1000000;
constexpr int kZipCannotSeek = 0x2000000;

// Archive-level codes of the reader; they have no text of their own.
constexpr int kZipArchiveReadFailed = -1;
constexpr int kZipArchiveInconsistent = -103;
constexpr int kZipCrcMismatch = -105;

// Asks ZipErrorText for the text of the writer's most recent result.
constexpr int kZipLastWriterResult = 1;

// Texts are at most this many characters when copied; the terminator fits a
// 1,000-byte buffer.
constexpr int kZipErrorTextMaxCopy = 997;

// Copies the code's text (truncated to kZipErrorTextMaxCopy characters and
// always terminated) into buffer when one is given, and returns the text's
// full length.
int ZipErrorText(int code, char* buffer);

#endif  // VX_STORAGE_ZIP_RESULT_H_
