/*
 * Maps a name's last extension to a MIME type by searching a fixed table, with "text" for anything
 * not listed; the image variant narrows the result to image types.
 */
#include "platform/mime_types.h"

#include <utility>

#include "platform/text_utilities.h"

std::string MimeTypeOfName(const std::string& name) {
  static const std::pair<const char*, const char*> kTypes[] = {
      {"html", "text/html"},  {"js", "text/javascript"}, {"css", "text/css"},
      {"png", "image/png"},   {"jpg", "image/jpeg"},     {"jpeg", "image/jpeg"},
      {"tiff", "image/tiff"}, {"bmp", "image/bmp"},      {"gif", "image/gif"},
      {"ttf", "font/ttf"},    {"ttc", "font/ttc"},
  };
  const std::string extension = PathExtension(name);
  for (const auto& type : kTypes) {
    // Exact, case-sensitive match, so "PNG" gives "text".
    if (extension == type.first) return type.second;
  }
  return "text";
}

std::string ImageMimeTypeOfName(const std::string& name) {
  const std::string type = MimeTypeOfName(name);
  // Only the first six characters are compared, so font and page types give "text" too.
  return type.compare(0, 6, "image/") == 0 ? type : "text";
}
