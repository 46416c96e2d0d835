/*
 * Tests the stream readers, the stream resource handler and the parser helpers. ReadAll drains a
 * reader three bytes at a time, so short final reads and reads at end of stream are both
 * exercised. The tests check copy versus in-place reading, seek bounds, whole-item counting,
 * failed file opens and a non-ASCII file name. They also check the status, headers and chunked
 * body a resource handler gives.
 */
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "include/cef_parser.h"
#include "include/cef_stream.h"
#include "include/wrapper/cef_byte_read_handler.h"
#include "include/wrapper/cef_stream_resource_handler.h"

namespace {

std::string ReadAll(CefRefPtr<CefStreamReader> reader) {
  std::string text;
  // A three-byte buffer is smaller than every test string, so each ReadAll loops several times.
  char buffer[3];
  size_t read;
  while ((read = reader->Read(buffer, 1, sizeof(buffer))) > 0) text.append(buffer, read);
  return text;
}

TEST(StreamReaderTest, CreateForDataCopiesTheBytes) {
  char data[] = "abcdef";
  CefRefPtr<CefStreamReader> reader = CefStreamReader::CreateForData(data, 6);
  // The change to the source must not show up, because CreateForData copies the bytes.
  data[0] = 'X';
  EXPECT_EQ("abcdef", ReadAll(reader));
  EXPECT_TRUE(reader->Eof());
  EXPECT_EQ(0, reader->Seek(-2, SEEK_END));
  EXPECT_EQ(4, reader->Tell());
  EXPECT_EQ("ef", ReadAll(reader));
  // Targets past the end and below zero both fail and leave the offset at 6, as the final Tell
  // checks.
  EXPECT_NE(0, reader->Seek(1, SEEK_END));
  EXPECT_NE(0, reader->Seek(-1, SEEK_SET));
  EXPECT_EQ(6, reader->Tell());
}

TEST(StreamReaderTest, ReadCountsWholeItemsOnly) {
  char data[] = "abcde";
  CefRefPtr<CefStreamReader> reader = CefStreamReader::CreateForData(data, 5);
  char buffer[8] = {};
  // Five bytes read as 2-byte items: 4 items are asked for, 2 whole items fit, and the fifth byte
  // stays unread.
  EXPECT_EQ(2u, reader->Read(buffer, 2, 4));
  EXPECT_EQ(4, reader->Tell());
}

TEST(StreamReaderTest, CreateForFileReadsAFileAndGivesNullWhenItCannotBeOpened) {
  EXPECT_EQ(nullptr, CefStreamReader::CreateForFile("no-such-folder\\missing.bin").get());
  EXPECT_EQ(nullptr, CefStreamReader::CreateForFile("").get());

  // The accented name checks that the path reaches the file API as wide characters.
  std::wstring path = L"stream_reader_test_\u00e9.txt";
  FILE* file = _wfopen(path.c_str(), L"wb");
  ASSERT_NE(nullptr, file);
  fputs("file text", file);
  fclose(file);
  CefRefPtr<CefStreamReader> reader = CefStreamReader::CreateForFile(path);
  ASSERT_NE(nullptr, reader.get());
  EXPECT_EQ("file text", ReadAll(reader));
  // The reader holds the file open, so it is released before the file is removed.
  reader = nullptr;
  _wremove(path.c_str());
}

TEST(StreamReaderTest, CreateForHandlerReadsMemoryWithoutCopying) {
  static unsigned char bytes[] = {'x', 'y', 'z'};
  CefRefPtr<CefStreamReader> reader = CefStreamReader::CreateForHandler(
      new CefByteReadHandler(bytes, sizeof(bytes), nullptr));
  // Here the change does show, because CefByteReadHandler reads the array in place. Being static
  // keeps the array alive for as long as the handler.
  bytes[0] = 'w';
  EXPECT_EQ("wyz", ReadAll(reader));
  EXPECT_TRUE(reader->Eof());
  EXPECT_EQ(nullptr, CefStreamReader::CreateForHandler(nullptr).get());
}

TEST(StreamResourceHandlerTest, ServesStatusHeadersAndTheStreamsBytes) {
  CefResponse::HeaderMap headers = {{"Access-Control-Allow-Origin", "http://x"}};
  char data[] = "<p>hi</p>";
  CefRefPtr<CefResourceHandler> handler = new CefStreamResourceHandler(
      404, "Not Found", "text/html", headers, CefStreamReader::CreateForData(data, 9));
  CefRefPtr<CefResponse> response = CefResponse::Create();
  int64_t length = 0;
  CefString redirect;
  handler->GetResponseHeaders(response, length, redirect);
  EXPECT_EQ(404, response->GetStatus());
  EXPECT_EQ("Not Found", response->GetStatusText().ToString());
  EXPECT_EQ("text/html", response->GetMimeType().ToString());
  // The lookup uses a lower-case name for a header set in mixed case.
  EXPECT_EQ("http://x", response->GetHeaderByName("access-control-allow-origin").ToString());
  EXPECT_TRUE(redirect.empty());

  std::string body;
  char buffer[4];
  int read = 0;
  while (handler->ReadResponse(buffer, sizeof(buffer), read, nullptr)) body.append(buffer, read);
  EXPECT_EQ("<p>hi</p>", body);
  EXPECT_EQ(0, read);
}

TEST(ParserTest, MimeTypesBase64AndUriEncoding) {
  EXPECT_EQ("text/html", CefGetMimeType("HTML").ToString());
  EXPECT_EQ("image/png", CefGetMimeType("png").ToString());
  EXPECT_EQ("", CefGetMimeType("unknownext").ToString());

  struct { const char* in; const char* out; } base64[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}};
  for (const auto& c : base64) {
    EXPECT_EQ(c.out, CefBase64Encode(c.in, strlen(c.in)).ToString()) << c.in;
  }
  const unsigned char high[] = {0xFF, 0xFE, 0x00};
  EXPECT_EQ("//4A", CefBase64Encode(high, 3).ToString());

  // With use_plus false a space becomes %20, and +, / and = are escaped, while the unreserved
  // marks pass through unchanged.
  EXPECT_EQ("a%20b%2B%2F%3D-_.!~*'()", CefURIEncode("a b+/=-_.!~*'()", false).ToString());
  EXPECT_EQ("a+b%26c", CefURIEncode("a b&c", true).ToString());
  // A non-ASCII character is encoded as its UTF-8 bytes, with each byte escaped.
  EXPECT_EQ("%C3%A9", CefURIEncode(L"\u00e9", false).ToString());
}

}  // namespace
