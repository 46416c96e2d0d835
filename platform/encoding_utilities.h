// Encoding utilities for UTF-8, XML escaping, percent encoding and base64.
//
// Narrow texts are byte strings holding UTF-8; wide texts hold UTF-16 (wchar_t
// is 16 bits on Windows). Utf8ToWide and WideToUtf8 are the only conversions at
// the operating-system boundary.
#ifndef VX_PLATFORM_ENCODING_UTILITIES_H_
#define VX_PLATFORM_ENCODING_UTILITIES_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// UTF-8 to UTF-16. Code points above U+FFFF become surrogate pairs; a
// byte-order mark is converted like any other character; zero bytes are
// converted too. Never throws on invalid input: every byte that does not begin
// a valid sequence (the table of IsValidUtf8, with 00 and 7F also accepted)
// becomes U+FFFD, and the bytes after it are examined again on their own.
std::wstring Utf8ToWide(const std::string& text);

// UTF-16 to UTF-8. Never throws on invalid input: every unpaired surrogate
// becomes U+FFFD (EF BF BD).
std::string WideToUtf8(const std::wstring& text);

// Checked forms: false (and *out emptied) when the input holds an invalid
// sequence, else true with the conversion in *out. They never throw either.
bool TryUtf8ToWide(const std::string& text, std::wstring* out);
bool TryWideToUtf8(const std::wstring& text, std::string* out);

// True when every sequence up to the first zero byte (or the end) is valid
// UTF-8 by the usual well-formedness table (01-7E single bytes; 7F, 80-C1, F5-FF, overlong
// forms, surrogates and code points above U+10FFFF invalid).
bool IsValidUtf8(const std::string& text);

// The text up to its first zero byte, in which tab, line feed, carriage
// return, 20-7E and valid multi-byte sequences are kept and every other byte
// becomes U+FFFD. The result always passes IsValidUtf8. A text with nothing
// to replace comes back as it was, not copied.
std::string SanitizeUtf8(std::string text);

// True when SanitizeUtf8 would give the text back as it is: it holds no zero
// byte and nothing to replace.
bool IsSanitizedUtf8(std::string_view text);

// "&", "<", ">" and the double quote replaced by entities (apostrophe kept).
std::string XmlEscape(const std::string& text);
// XmlEscape(text) appended to out.
void AppendXmlEscaped(std::string& out, const std::string& text);

// Every byte but an ASCII letter or digit written as "%" and two upper-case
// hexadecimal digits.
std::string PercentEncode(const std::string& text);

// Every "%" followed by two hexadecimal digits replaced by the byte they give;
// anything else ("+" included) copied.
std::string PercentDecode(const std::string& text);

// Base64 (RFC 4648 standard alphabet, "=" padding, no line breaks) of length
// bytes. Returns a malloc block holding the text and a terminating zero byte
// (release it with free) and sets *out_length to the text length; null (and
// *out_length 0) on failure, after printing the error lines to standard
// output. A negative length, or a result longer than the signed 32-bit range,
// fails like an allocation failure.
char* Base64Encode(const void* bytes, int length, int* out_length);

// Decoded bytes of base64 text of length bytes, in a malloc block without a
// terminator (release it with free); *out_length = number of bytes. A text
// shorter than 2 bytes prints the error line and gives null with
// *out_length 0. Bytes outside the alphabet count as 0. Bounds-checked: for
// malformed text (length not matching its padding, a lone trailing character)
// it decodes only the characters present and never reads beyond length or
// writes beyond the block; a trailing lone character (6 bits) gives no byte.
unsigned char* Base64Decode(const char* text, int length, int* out_length);

// Convenience encoder over Base64Encode; empty when it gives no block (a
// length beyond its range).
std::string Base64EncodeToString(const void* bytes, std::size_t length);
std::string Base64EncodeToString(const std::string& bytes);

// Convenience decoders over Base64Decode of the whole text; empty when it gives
// no block.
std::string Base64DecodeToString(const std::string& text);
std::vector<unsigned char> Base64DecodeToBytes(const std::string& text);

#endif  // VX_PLATFORM_ENCODING_UTILITIES_H_
