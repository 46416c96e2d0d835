// The MIME types of the files the program serves to its pages.
#ifndef VX_PLATFORM_MIME_TYPES_H_
#define VX_PLATFORM_MIME_TYPES_H_

#include <string>

// The type of a file by the text after the last "." of name (anywhere in it,
// so a URL's query counts), compared exactly: "html", "js", "css", "png",
// "jpg", "jpeg", "tiff", "bmp", "gif", "ttf" and "ttc" have their types,
// anything else is "text".
std::string MimeTypeOfName(const std::string& name);

// MimeTypeOfName for the picture types only; "text" for every other name.
std::string ImageMimeTypeOfName(const std::string& name);

#endif  // VX_PLATFORM_MIME_TYPES_H_
