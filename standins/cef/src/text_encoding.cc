/*
 * Implements three parser helpers: a case-insensitive lookup of MIME types by file extension in a
 * fixed table, Base64 encoding with the standard alphabet and padding, and percent-encoding of
 * text for URIs. Each helper builds a narrow std::string and returns it as a CefString.
 */
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "include/cef_parser.h"

namespace {

struct MimeEntry {
  const char* extension;
  const char* mime_type;
};

// Chromium's built-in types for what a web app serves.
constexpr MimeEntry kMimeTypes[] = {
    {"html", "text/html"},        {"htm", "text/html"},
    {"shtml", "text/html"},       {"xhtml", "application/xhtml+xml"},
    {"css", "text/css"},          {"js", "text/javascript"},
    {"mjs", "text/javascript"},   {"json", "application/json"},
    {"xml", "text/xml"},          {"txt", "text/plain"},
    {"text", "text/plain"},       {"csv", "text/csv"},
    {"png", "image/png"},         {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},       {"gif", "image/gif"},
    {"bmp", "image/bmp"},         {"webp", "image/webp"},
    {"ico", "image/x-icon"},      {"svg", "image/svg+xml"},
    {"svgz", "image/svg+xml"},    {"tif", "image/tiff"},
    {"tiff", "image/tiff"},       {"woff", "font/woff"},
    {"woff2", "font/woff2"},      {"ttf", "font/ttf"},
    {"otf", "font/otf"},          {"wasm", "application/wasm"},
    {"pdf", "application/pdf"},   {"zip", "application/zip"},
    {"gz", "application/gzip"},   {"mp3", "audio/mpeg"},
    {"wav", "audio/wav"},         {"ogg", "audio/ogg"},
    {"oga", "audio/ogg"},         {"mp4", "video/mp4"},
    {"m4v", "video/mp4"},         {"webm", "video/webm"},
    {"ogv", "video/ogg"},         {"rtf", "application/rtf"},
};

}  // namespace

CefString CefGetMimeType(const CefString& extension) {
  // The table holds extensions without a dot, so ".png" finds nothing. An unknown extension
  // returns an empty string.
  std::string lower = extension.ToString();
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const MimeEntry& entry : kMimeTypes) {
    if (lower == entry.extension) return entry.mime_type;
  }
  return CefString();
}

CefString CefBase64Encode(const void* data, size_t data_size) {
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  std::string encoded;
  // Each started group of three bytes becomes four characters, so 4 input bytes reserve 8.
  encoded.reserve((data_size + 2) / 3 * 4);
  for (size_t i = 0; i < data_size; i += 3) {
    // Up to three bytes are packed into 24 bits and cut into four 6-bit indexes, with missing
    // bytes counted as zero. For "f" (0x66) the value is 0x660000, which gives indexes 25 and 32,
    // or "Zg". Two '=' then stand for the absent bytes.
    unsigned value = bytes[i] << 16;
    if (i + 1 < data_size) value |= bytes[i + 1] << 8;
    if (i + 2 < data_size) value |= bytes[i + 2];
    encoded += kAlphabet[(value >> 18) & 63];
    encoded += kAlphabet[(value >> 12) & 63];
    encoded += i + 1 < data_size ? kAlphabet[(value >> 6) & 63] : '=';
    encoded += i + 2 < data_size ? kAlphabet[value & 63] : '=';
  }
  return encoded;
}

CefString CefURIEncode(const CefString& text, bool use_plus) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  // The text is taken as UTF-8 bytes, so each byte of a multi-byte character is escaped on its
  // own; for example, é becomes %C3%A9.
  for (unsigned char c : text.ToString()) {
    // The zero check stops strchr from matching the string's terminator, so a NUL byte is escaped
    // as %00. Letters, digits and these marks pass unchanged. Everything else becomes %XX in
    // upper-case hex, and so does a space unless use_plus is set.
    if (std::isalnum(c) || (c != 0 && std::strchr("-_.!~*'()", c) != nullptr)) {
      encoded += static_cast<char>(c);
    } else if (c == ' ' && use_plus) {
      encoded += '+';
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 15];
    }
  }
  return encoded;
}
