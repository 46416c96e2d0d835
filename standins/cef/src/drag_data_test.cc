/*
 * Tests drag data: how the link, fragment and file kinds follow from what is set, and how file
 * bytes reach a writer built on a CefWriteHandler. It also checks that read-only data ignores
 * setters while its clone is writable and separate, and how file names are chosen.
 */
#include "standins/cef/src/drag_data.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Collects what a stream writer is given.
class StringWriteHandler : public CefWriteHandler {
 public:
  // Reports all n items as written, so the stream writer built on it sees full success.
  size_t Write(const void* ptr, size_t size, size_t n) override {
    written.append(static_cast<const char*>(ptr), size * n);
    return n;
  }
  int Seek(int64_t, int) override { return -1; }
  int64_t Tell() override { return static_cast<int64_t>(written.size()); }
  int Flush() override { return 0; }
  bool MayBlock() override { return false; }

  std::string written;

  IMPLEMENT_REFCOUNTING(StringWriteHandler);
};

TEST(DragDataTest, KindFollowsLinkTextAndFile) {
  // Each row sets a link URL and fragment text and, when its file string is non-empty, a file,
  // then lists the expected kinds.
  struct Case {
    const char* link;
    const char* text;
    const char* file;
    bool is_link, is_fragment, is_file;
  } cases[] = {
      {"", "", "", false, false, false},
      {"http://x/", "", "", true, false, false},
      {"", "words", "", false, true, false},
      {"http://x/", "words", "", true, false, false},
      {"", "words", "a.txt", false, false, true},
      {"http://x/a.txt", "", "a.txt", false, false, true},
  };
  for (const Case& c : cases) {
    CefRefPtr<CefDragData> data = CefDragData::Create();
    data->SetLinkURL(c.link);
    data->SetFragmentText(c.text);
    // An empty file string skips SetDragFileContents, so only the last two rows have a file.
    if (*c.file) cefstandin::SetDragFileContents(data, c.file, "bytes");
    EXPECT_EQ(data->IsLink(), c.is_link) << c.link << "|" << c.text << "|" << c.file;
    EXPECT_EQ(data->IsFragment(), c.is_fragment) << c.link << "|" << c.text << "|" << c.file;
    EXPECT_EQ(data->IsFile(), c.is_file) << c.link << "|" << c.text << "|" << c.file;
  }
}

TEST(DragDataTest, FileContentsThroughAHandlerWriter) {
  CefRefPtr<CefDragData> data = CefDragData::Create();
  EXPECT_EQ(data->GetFileContents(nullptr), 0u);
  // The embedded zero byte checks that the contents are counted by length, giving 3, rather than
  // cut off at the zero.
  cefstandin::SetDragFileContents(data, "notes.txt", std::string("a\0b", 3));
  EXPECT_EQ(data->GetFileName().ToString(), "notes.txt");
  EXPECT_EQ(data->GetFileContents(nullptr), 3u);

  CefRefPtr<StringWriteHandler> handler = new StringWriteHandler();
  CefRefPtr<CefStreamWriter> writer = CefStreamWriter::CreateForHandler(handler);
  ASSERT_TRUE(writer);
  EXPECT_EQ(data->GetFileContents(writer), 3u);
  EXPECT_EQ(handler->written, std::string("a\0b", 3));
  EXPECT_EQ(writer->Tell(), 3);
  EXPECT_FALSE(CefStreamWriter::CreateForHandler(nullptr));

  // Resetting clears both the name and the bytes, so the count falls to 0.
  data->ResetFileContents();
  EXPECT_EQ(data->GetFileContents(nullptr), 0u);
  EXPECT_TRUE(data->GetFileName().empty());
}

TEST(DragDataTest, ReadOnlyDataIgnoresSettersAndClonesWritable) {
  CefRefPtr<CefDragData> data = CefDragData::Create();
  data->SetFragmentHtml("<b>x</b>");
  data->SetFragmentBaseURL("http://base/");
  data->SetLinkTitle("title");
  data->SetLinkMetadata("meta");
  cefstandin::SetDragFileContents(data, "f.bin", "123");
  cefstandin::MakeDragDataReadOnly(data);
  EXPECT_TRUE(data->IsReadOnly());

  // Each change here is ignored: the HTML, the file bytes and the empty file list all stay as they
  // were.
  data->SetFragmentHtml("changed");
  data->ResetFileContents();
  data->AddFile("C:\\a.txt", "");
  EXPECT_EQ(data->GetFragmentHtml().ToString(), "<b>x</b>");
  EXPECT_EQ(data->GetFileContents(nullptr), 3u);
  std::vector<CefString> names;
  data->GetFileNames(names);
  EXPECT_TRUE(names.empty());

  // The clone is writable and separate: resetting its file leaves the original with its 3 bytes
  // and its HTML.
  CefRefPtr<CefDragData> copy = data->Clone();
  EXPECT_FALSE(copy->IsReadOnly());
  EXPECT_EQ(copy->GetFragmentBaseURL().ToString(), "http://base/");
  EXPECT_EQ(copy->GetLinkTitle().ToString(), "title");
  EXPECT_EQ(copy->GetLinkMetadata().ToString(), "meta");
  copy->ResetFileContents();
  copy->SetFragmentHtml("changed");
  EXPECT_EQ(copy->GetFileContents(nullptr), 0u);
  EXPECT_EQ(data->GetFileContents(nullptr), 3u);
  EXPECT_EQ(data->GetFragmentHtml().ToString(), "<b>x</b>");
}

TEST(DragDataTest, FileNamesAreDisplayNamesOrBaseNames) {
  CefRefPtr<CefDragData> data = CefDragData::Create();
  // One display name is given and two are empty, so the second and third names come from the
  // paths, one using backslashes and one using slashes.
  data->AddFile("C:\\docs\\plan.vexa", "Plan");
  data->AddFile("C:\\docs\\notes.txt", "");
  data->AddFile("D:/x/y.png", "");
  std::vector<CefString> names;
  EXPECT_TRUE(data->GetFileNames(names));
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0].ToString(), "Plan");
  EXPECT_EQ(names[1].ToString(), "notes.txt");
  EXPECT_EQ(names[2].ToString(), "y.png");
  // No image is ever held.
  EXPECT_FALSE(data->HasImage());
  EXPECT_FALSE(data->GetImage());
}

}  // namespace
