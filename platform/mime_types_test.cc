/*
 * Table tests of both lookups: each case pairs a name with its expected type, and a failure is
 * labeled with the name.
 */
#include "platform/mime_types.h"

#include <gtest/gtest.h>

namespace {

// A name and the type it must map to.
struct Case {
  const char* name;
  const char* mime;
};

TEST(MimeTypesTest, TypesByTheWholeNamesLastExtensionExactly) {
  // Upper-case extensions, a query after the extension, unlisted extensions and a name with no dot
  // all give "text".
  const Case cases[] = {
      {"http://editor/index.html", "text/html"},   {"http://editor/js/app.js", "text/javascript"},
      {"http://editor/a.css", "text/css"},         {"local://C:/a.png", "image/png"},
      {"local://C:/a.jpg", "image/jpeg"},          {"local://C:/a.jpeg", "image/jpeg"},
      {"local://C:/a.tiff", "image/tiff"},         {"local://C:/a.bmp", "image/bmp"},
      {"local://C:/a.gif", "image/gif"},           {"http://editor/NotoSans-Bold.ttf", "font/ttf"},
      {"http://editor/NotoSansCJK-Bold.ttc", "font/ttc"},
      {"local://C:/A.PNG", "text"},                {"http://editor/main.js?v=2", "text"},
      {"http://editor/locales/en/translation.json", "text"},
      {"relative://c3ViL2EucG5n", "text"},         {"http://editor/README", "text"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.mime, MimeTypeOfName(c.name)) << c.name;
}

// Attachments are the user's content: only pictures keep their types.
TEST(MimeTypesTest, ImageTypesAloneForAttachments) {
  // Script, page and font types drop to "text", as do a bare "png", a trailing dot and any
  // extension after the picture one.
  const Case cases[] = {
      {"a.png", "image/png"},   {"a.jpg", "image/jpeg"}, {"a.b.jpeg", "image/jpeg"},
      {"a.tiff", "image/tiff"}, {"a.bmp", "image/bmp"},  {"a.gif", "image/gif"},
      {"a.PNG", "text"},        {"png", "text"},         {"a.png.txt", "text"},
      {"", "text"},             {"a.", "text"},          {"a.html", "text"},
      {"a.js", "text"},         {"a.css", "text"},       {"a.ttf", "text"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.mime, ImageMimeTypeOfName(c.name)) << c.name;
}

}  // namespace
