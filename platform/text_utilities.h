// Text, path and URL utilities.
//
// Free functions on UTF-8 byte strings. Positions and lengths are byte counts;
// only ASCII bytes act as separators, delimiters or set members. None of them
// touches the file system. Paths accept both "/" and "\\" as separators.
#ifndef VX_PLATFORM_TEXT_UTILITIES_H_
#define VX_PLATFORM_TEXT_UTILITIES_H_

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Paths.

// Copy in which every "\\" is replaced by "/".
std::string NormalizeSlashes(const std::string& text);
// The text after the last "." anywhere in the path; empty without a ".".
std::string PathExtension(const std::string& path);
// The text after the last separator; the whole path when it has none.
std::string PathFileName(const std::string& path);
// The file name without the part from its last "." on ('/dir/.hidden' gives empty).
std::string PathBaseName(const std::string& path);
// The text before the last separator; the whole path when it has none.
std::string PathParent(const std::string& path);
// a + "/" + b, always.
std::string JoinPath(const std::string& a, const std::string& b);

// URLs. A scheme here is a word: a run of ASCII letters, digits and "_".
// They take time linear in the text's length, whatever it holds.

// True for an ASCII letter, digit or "_".
bool IsWordCharacter(char c);
// The word right before the first "://" that has one before it, lower-cased;
// empty when there is none.
std::string UrlScheme(const std::string& url);
// The host (letters, digits, "_" and "-") after the first "word://" that is
// followed by one, lower-cased.
std::string UrlHost(const std::string& url);
// Copy with every "word://" removed.
std::string StripUrlScheme(const std::string& url);

// Case-insensitive comparison. Lowering is ASCII-only (A-Z to a-z); bytes from
// 0x80 up are left as they are. No locale is involved.

std::string ToLower(const std::string& text);
bool EqualsIgnoreCase(const std::string& a, const std::string& b);
// Position of the first occurrence of part in text, or std::string::npos; an
// empty part is found at 0.
std::size_t FindIgnoreCase(const std::string& text, const std::string& part);
bool ContainsIgnoreCase(const std::string& text, const std::string& part);
// True when text begins with prefix; always for an empty prefix.
bool StartsWithIgnoreCase(const std::string& text, const std::string& prefix);

// Prefixes.

// True when text begins with prefix, byte for byte; always for an empty
// prefix.
bool StartsWith(const std::string& text, const std::string& prefix);

// Splitting, replacing and trimming.

// (position, length) of the earliest delimiter occurrence; equal positions keep
// the earlier delimiter of the list; (text length, 0) when none occurs.
std::pair<std::size_t, std::size_t> FindFirstDelimiter(const std::string& text,
                                                       const std::vector<std::string>& delimiters);
// The non-empty pieces between delimiter occurrences. Delimiters must be
// non-empty; empty ones are ignored. Each delimiter is searched over the text
// once, so the time is linear in the text's length.
std::vector<std::string> SplitByDelimiters(const std::string& text,
                                           const std::vector<std::string>& delimiters);
// SplitByDelimiters with line feed, carriage return and U+2028.
std::vector<std::string> SplitLines(const std::string& text);
// The non-empty pieces between bytes of the character set.
std::vector<std::string> SplitByAnyOf(const std::string& text, const std::string& characters);
// SplitByAnyOf as an ordered set.
std::set<std::string> SplitToSet(const std::string& text, const std::string& characters);
// Replaces every (non-overlapping) occurrence of from by to, in place; an
// empty from changes nothing.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to);
// Copy without the leading and trailing bytes that belong to the set.
std::string TrimCharacters(const std::string& text, const std::string& characters);

// Other functions.

// Negative when a is the older version, 0 when equal, positive when newer.
std::int32_t CompareVersions(const std::string& a, const std::string& b);
// The first line with anything but blanks in it, trimmed; empty when none.
std::string FirstNonEmptyLine(const std::string& text);
// text as one argument of a Windows command line, which CommandLineToArgvW
// and the C runtime split back into text: in double quotes, with every run
// of backslashes that comes before a double quote (its own, or the closing
// one) doubled and every double quote of its own escaped by a backslash.
std::string QuotedCommandLineArgument(const std::string& text);
// The longest prefix of at most n bytes that ends on a character boundary.
std::string TruncateUtf8(const std::string& text, std::int32_t n);
// The text cut at the first word break at or after byte 75.
std::string TruncateAtWordBreak(const std::string& text);
// The text cut at the first sentence break at or after byte 5.
std::string TruncateAtSentenceBreak(const std::string& text);

#endif  // VX_PLATFORM_TEXT_UTILITIES_H_
