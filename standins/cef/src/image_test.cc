/*
 * Tests CefImage's header checks with small hand-built PNG and JPEG byte strings. One test adds
 * valid pictures at two scales and checks their sizes and removal. The other feeds malformed or
 * mismatched data and expects every add to fail.
 */
#include "include/cef_image.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds only the signature and the first chunk's header, with big-endian width and height; no
// pixel data follows.
std::string Png(unsigned width, unsigned height) {
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  for (unsigned value : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((value >> shift) & 0xFF);
  return png + std::string("\x08\x06\0\0\0", 5);
}

// SOI, an APP0 segment, SOF0 (8 bits, height, width, one component).
std::string Jpeg(unsigned width, unsigned height, unsigned char frame = 0xC0) {
  // `frame` sets the frame marker, so tests can try another frame kind or a marker that is not a
  // frame.
  std::string jpeg("\xFF\xD8\xFF\xE0\0\x04\x01\x02", 8);
  jpeg += std::string("\xFF") + static_cast<char>(frame) + std::string("\0\x0b\x08", 3);
  for (unsigned value : {height, width}) {
    jpeg += static_cast<char>(value >> 8);
    jpeg += static_cast<char>(value & 0xFF);
  }
  return jpeg + std::string("\x01\x01\x11\0\xFF\xD9", 6);
}

TEST(ImageTest, AddsRepresentationsWhoseHeaderGivesASize) {
  CefRefPtr<CefImage> image = CefImage::CreateImage();
  EXPECT_TRUE(image->IsEmpty());
  const std::string png = Png(16, 8);
  // Uses a frame marker other than the default to show it is accepted too.
  const std::string jpeg = Jpeg(40, 20, 0xC2);
  ASSERT_TRUE(image->AddPNG(1.0f, png.data(), png.size()));
  ASSERT_TRUE(image->AddJPEG(2.0f, jpeg.data(), jpeg.size()));
  EXPECT_FALSE(image->IsEmpty());
  EXPECT_EQ(16u, image->GetWidth());
  EXPECT_EQ(8u, image->GetHeight());
  float scale = 0;
  int width = 0, height = 0;
  ASSERT_TRUE(image->GetRepresentationInfo(2.0f, scale, width, height));
  EXPECT_EQ(2.0f, scale);
  EXPECT_EQ(40, width);
  EXPECT_EQ(20, height);
  EXPECT_FALSE(image->HasRepresentation(1.5f));
  EXPECT_TRUE(image->RemoveRepresentation(1.0f));
  // Removing the 1.0 picture leaves the 2.0 one: 40 pixels / 2.0 = 20.
  EXPECT_EQ(20u, image->GetWidth());
}

TEST(ImageTest, RefusesDataThatIsNotThePictureItClaims) {
  const std::string png = Png(16, 8);
  const std::string jpeg = Jpeg(40, 20);
  // Each case must fail and leave the image empty. The cases are the wrong format for the call,
  // fewer than 24 bytes, a zero size, a first chunk that is not IHDR, a JPEG cut short, a
  // non-frame marker, an end marker before any frame, and empty input.
  const struct {
    std::string bytes;
    bool as_png;
  } kCases[] = {
      {jpeg, true},
      {png, false},
      {png.substr(0, 20), true},
      {Png(0, 8), true},
      {std::string(png).replace(12, 4, "IDAT"), true},
      {jpeg.substr(0, 12), false},
      {Jpeg(0, 20), false},
      {Jpeg(40, 20, 0xC4), false},  // A Huffman table, not a frame.
      {std::string("\xFF\xD8\xFF\xD9", 4), false},
      {"", true},
      {"", false},
  };
  for (const auto& c : kCases) {
    CefRefPtr<CefImage> image = CefImage::CreateImage();
    const bool added = c.as_png ? image->AddPNG(1.0f, c.bytes.data(), c.bytes.size())
                                : image->AddJPEG(1.0f, c.bytes.data(), c.bytes.size());
    // The message names the size and format, so a failing case can be told apart.
    EXPECT_FALSE(added) << c.bytes.size() << (c.as_png ? " as PNG" : " as JPEG");
    EXPECT_TRUE(image->IsEmpty());
  }
}

}  // namespace
