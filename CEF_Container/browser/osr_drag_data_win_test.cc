/*
 * Tests the drag conversions and the COM objects behind them on real Windows global memory.
 * Helpers build data objects the way another program would (OfferedData, FileList) and read them
 * back the way a drop target would (ListedFormats, Bytes). Export tests can therefore check the
 * listed order and exact bytes, while import tests feed raw blocks through ImportDragData.
 * OversizedFileDragData wraps ordinary drag data to report a file whose contents cannot be read
 * whole. The last tests drive DataObjectWin and DragEnumFormatEtc directly, including reference
 * counts, cursor positions and copied target devices.
 */
#include "CEF_Container/browser/osr_drag_data_win.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "CEF_Container/browser/clipboard_html.h"
#include "CEF_Container/browser/osr_clipboard_formats_win.h"
#include "CEF_Container/browser/osr_data_object_win.h"
#include "CEF_Container/browser/osr_drag_enum_format_etc_win.h"
#include "platform/diagnostics_for_tests.h"
#include "standins/cef/testing/drag_data_test_hooks.h"

namespace client {
namespace {

FORMATETC Format(UINT cf, DWORD tymed = TYMED_HGLOBAL) {
  // DVASPECT_CONTENT and TYMED_HGLOBAL match what DataObjectEntries stores, so Format(cf) finds
  // exported entries; lindex is not compared.
  return {static_cast<CLIPFORMAT>(cf), nullptr, DVASPECT_CONTENT, -1, tymed};
}

// The formats a data object lists, in order.
std::vector<UINT> ListedFormats(IDataObject* object) {
  std::vector<UINT> formats;
  IEnumFORMATETC* enumerator = nullptr;
  if (FAILED(object->EnumFormatEtc(DATADIR_GET, &enumerator))) return formats;
  FORMATETC format;
  while (enumerator->Next(1, &format, nullptr) == S_OK) formats.push_back(format.cfFormat);
  enumerator->Release();
  return formats;
}

// The bytes a data object gives for `cf`; empty when it gives none.
std::string Bytes(IDataObject* object, UINT cf) {
  FORMATETC format = Format(cf);
  STGMEDIUM medium = {};
  // Anything but S_OK, including DV_E_FORMATETC for a format the object lacks, reads as empty.
  if (object->GetData(&format, &medium) != S_OK) return std::string();
  const char* bytes = static_cast<const char*>(GlobalLock(medium.hGlobal));
  // The copy spans GlobalSize, terminating nulls included, which is why expected values come from
  // Utf16Bytes with its null.
  std::string copy(bytes, GlobalSize(medium.hGlobal));
  GlobalUnlock(medium.hGlobal);
  ReleaseStgMedium(&medium);
  return copy;
}

std::string Utf16Bytes(const std::wstring& text) {
  // The terminating null is included: L"kept" gives 10 bytes.
  return std::string(reinterpret_cast<const char*>(text.c_str()),
                     (text.size() + 1) * sizeof(wchar_t));
}

// A data object with one global block per format, as another program's
// drag would offer them.
struct Offered {
  UINT cf;
  std::string bytes;
};
IDataObject* OfferedData(const std::vector<Offered>& offered) {
  std::vector<FORMATETC> formats;
  std::vector<STGMEDIUM> media;
  for (const Offered& entry : offered) {
    HGLOBAL block = GlobalAlloc(GPTR, entry.bytes.size());
    memcpy(block, entry.bytes.data(), entry.bytes.size());
    STGMEDIUM medium = {};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = block;
    formats.push_back(Format(entry.cf));
    media.push_back(medium);
  }
  // The data object takes the blocks over and starts with one reference, which the caller
  // releases.
  return DataObjectWin::Create(formats.data(), media.data(), static_cast<int>(formats.size()));
}

CefRefPtr<CefDragData> Import(const std::vector<Offered>& offered) {
  IDataObject* object = OfferedData(offered);
  CefRefPtr<CefDragData> drag_data = ImportDragData(object);
  // ImportDragData copies what it reads into the drag data, so the object can be released before
  // the result is checked.
  object->Release();
  return drag_data;
}

// A CF_HDROP block listing `paths`.
std::string FileList(const std::vector<std::wstring>& paths) {
  DROPFILES header = {};
  // pFiles is the offset of the first path, right after the header; fWide marks the paths as
  // UTF-16.
  header.pFiles = sizeof(header);
  header.fWide = TRUE;
  std::string block(reinterpret_cast<const char*>(&header), sizeof(header));
  for (const std::wstring& path : paths) block += Utf16Bytes(path);
  // Each path brings its own null through Utf16Bytes, and this extra null ends the list.
  block += std::string(sizeof(wchar_t), '\0');
  return block;
}

TEST(DragEffectsTest, EffectsAndOperationsMapBothWays) {
  struct Case {
    DWORD effect;
    int operations;
  } cases[] = {
      {DROPEFFECT_NONE, DRAG_OPERATION_NONE},
      {DROPEFFECT_COPY, DRAG_OPERATION_COPY},
      {DROPEFFECT_LINK, DRAG_OPERATION_LINK},
      {DROPEFFECT_MOVE, DRAG_OPERATION_MOVE},
      {DROPEFFECT_COPY | DROPEFFECT_MOVE, 17},
      {DROPEFFECT_COPY | DROPEFFECT_LINK | DROPEFFECT_MOVE, 19},
  };
  // Each row is checked in both directions, so it fails if either mapping is lost.
  for (const Case& c : cases) {
    EXPECT_EQ(ToDragOperations(c.effect), c.operations) << c.effect;
    EXPECT_EQ(ToDropEffect(static_cast<CefBrowserHost::DragOperationsMask>(c.operations)),
              c.effect)
        << c.operations;
  }
  // DROPEFFECT_SCROLL has no operation and is dropped, leaving only the copy bit.
  EXPECT_EQ(ToDragOperations(DROPEFFECT_SCROLL | DROPEFFECT_COPY), DRAG_OPERATION_COPY);
  // Operations with no drop effect map to DROPEFFECT_NONE.
  EXPECT_EQ(ToDropEffect(static_cast<CefBrowserHost::DragOperationsMask>(
                DRAG_OPERATION_GENERIC | DRAG_OPERATION_PRIVATE | DRAG_OPERATION_DELETE)),
            DROPEFFECT_NONE);
  // Of all the bits in DRAG_OPERATION_EVERY, only copy, link and move give an effect.
  EXPECT_EQ(ToDropEffect(DRAG_OPERATION_EVERY),
            static_cast<DWORD>(DROPEFFECT_COPY | DROPEFFECT_LINK | DROPEFFECT_MOVE));
}

TEST(ExportDragDataTest, TextLinkAndMarkupInOrder) {
  CefRefPtr<CefDragData> drag_data = CefDragData::Create();
  drag_data->SetLinkURL("http://example.com/a");
  drag_data->SetLinkTitle("Ä title");
  drag_data->SetFragmentText("Ä text");
  drag_data->SetFragmentHtml("<b>Ä</b>");
  drag_data->SetFragmentBaseURL("http://example.com/");
  IDataObject* object = nullptr;
  ASSERT_TRUE(ExportDragData(drag_data, &object));
  // The listed order is the order in which ExportDragData adds the kinds of data, whatever order
  // the setters ran in.
  EXPECT_EQ(ListedFormats(object), (std::vector<UINT>{CF_UNICODETEXT, cf_moz_url, cf_html}));
  EXPECT_EQ(Bytes(object, CF_UNICODETEXT), Utf16Bytes(L"\u00C4 text"));
  EXPECT_EQ(Bytes(object, cf_moz_url), Utf16Bytes(L"http://example.com/a\n\u00C4 title"));
  EXPECT_EQ(Bytes(object, cf_html),
            HtmlToClipboardHtml("<b>\xC3\x84</b>", "http://example.com/") + '\0');
  object->Release();
}

TEST(ExportDragDataTest, LinkWithoutUrlAndEmptyDataOfferNothing) {
  CefRefPtr<CefDragData> drag_data = CefDragData::Create();
  drag_data->SetLinkTitle("title only");
  IDataObject* object = nullptr;
  ASSERT_TRUE(ExportDragData(drag_data, &object));
  // A title alone is not exported because the URL is empty, and nothing else is set.
  EXPECT_TRUE(ListedFormats(object).empty());
  // A data object without formats imports as empty drag data.
  CefRefPtr<CefDragData> imported = ImportDragData(object);
  EXPECT_TRUE(imported->GetFragmentText().empty());
  EXPECT_TRUE(imported->GetLinkURL().empty());
  object->Release();
}

TEST(ExportDragDataTest, FileDraggedOutWithItsContents) {
  CefRefPtr<CefDragData> drag_data = CefDragData::Create();
  // The contents hold a null in the middle (15 bytes in all), so the check shows the block is
  // copied by size, not as a string.
  const std::string contents("line 1\r\n\0line 2", 15);
  cefstandin::SetDragFileContents(drag_data, L"notes \u00C4.txt", contents);
  IDataObject* object = nullptr;
  ASSERT_TRUE(ExportDragData(drag_data, &object));
  EXPECT_EQ(ListedFormats(object), (std::vector<UINT>{cf_file_group_descriptor, cf_file_contents}));
  const std::string descriptor_bytes = Bytes(object, cf_file_group_descriptor);
  // 596 bytes is one FILEGROUPDESCRIPTORW, the size the exporter's static_assert fixes.
  ASSERT_EQ(descriptor_bytes.size(), 596u);
  const auto* descriptor = reinterpret_cast<const FILEGROUPDESCRIPTORW*>(descriptor_bytes.data());
  EXPECT_EQ(descriptor->cItems, 1u);
  EXPECT_EQ(descriptor->fgd[0].dwFlags, static_cast<DWORD>(FD_LINKUI));
  EXPECT_STREQ(descriptor->fgd[0].cFileName, L"notes \u00C4.txt");
  EXPECT_EQ(Bytes(object, cf_file_contents), contents);
  object->Release();
}

// A page's drag whose file to drag out is larger than memory can hold;
// everything else is `data`'s.
class OversizedFileDragData : public CefDragData {
 public:
  // kSize is only what the size query returns; no buffer of this size is read.
  static const size_t kSize = std::numeric_limits<size_t>::max() / 2;

  explicit OversizedFileDragData(CefRefPtr<CefDragData> data) : data_(data) {}

  CefString GetFileName() override { return "huge.bin"; }
  size_t GetFileContents(CefRefPtr<CefStreamWriter> writer) override {
    // A writer receives only the 4 bytes "head", so the written size can never reach kSize and the
    // file is left out.
    if (!writer) return kSize;
    return writer->Write("head", 1, 4);
  }
  bool IsFile() override { return true; }

  CefRefPtr<CefDragData> Clone() override { return data_->Clone(); }
  bool IsReadOnly() override { return data_->IsReadOnly(); }
  // With IsLink false, no link entry is made, and only the wrapped text and the oversized file
  // reach the export.
  bool IsLink() override { return false; }
  bool IsFragment() override { return false; }
  CefString GetLinkURL() override { return data_->GetLinkURL(); }
  CefString GetLinkTitle() override { return data_->GetLinkTitle(); }
  CefString GetLinkMetadata() override { return data_->GetLinkMetadata(); }
  CefString GetFragmentText() override { return data_->GetFragmentText(); }
  CefString GetFragmentHtml() override { return data_->GetFragmentHtml(); }
  CefString GetFragmentBaseURL() override { return data_->GetFragmentBaseURL(); }
  bool GetFileNames(std::vector<CefString>& names) override { return data_->GetFileNames(names); }
  void SetLinkURL(const CefString& url) override { data_->SetLinkURL(url); }
  void SetLinkTitle(const CefString& title) override { data_->SetLinkTitle(title); }
  void SetLinkMetadata(const CefString& data) override { data_->SetLinkMetadata(data); }
  void SetFragmentText(const CefString& text) override { data_->SetFragmentText(text); }
  void SetFragmentHtml(const CefString& html) override { data_->SetFragmentHtml(html); }
  void SetFragmentBaseURL(const CefString& url) override { data_->SetFragmentBaseURL(url); }
  void ResetFileContents() override { data_->ResetFileContents(); }
  void AddFile(const CefString& path, const CefString& name) override { data_->AddFile(path, name); }
  CefRefPtr<CefImage> GetImage() override { return data_->GetImage(); }
  CefPoint GetImageHotspot() override { return data_->GetImageHotspot(); }
  bool HasImage() override { return data_->HasImage(); }

 private:
  CefRefPtr<CefDragData> data_;
  // Gives the wrapper the reference counting that CefRefPtr needs.
  IMPLEMENT_REFCOUNTING(OversizedFileDragData);
};

TEST(ExportDragDataTest, AFileBeyondMemoryIsLeftOutAndTheRestIsDragged) {
  CefRefPtr<CefDragData> page_data = CefDragData::Create();
  page_data->SetFragmentText("kept");
  // Lines logged while the export runs are read back below through TakeLines.
  CapturedDiagnostics diagnostics;
  IDataObject* object = nullptr;
  const bool exported = ExportDragData(new OversizedFileDragData(page_data), &object);
  const std::vector<std::string> lines = diagnostics.TakeLines();
  ASSERT_TRUE(exported);
  EXPECT_EQ(ListedFormats(object), (std::vector<UINT>{CF_UNICODETEXT}));
  EXPECT_EQ(Bytes(object, CF_UNICODETEXT), Utf16Bytes(L"kept"));
  object->Release();
  ASSERT_EQ(lines.size(), 1u);
  // Only the wording is checked, not the size in the line.
  EXPECT_NE(lines[0].find("left out of the drag"), std::string::npos) << lines[0];
}

TEST(ExportDragDataTest, DraggedOutNamesStayInTheDropFolder) {
  // 300 units, so the name must be cut to its first 259.
  const std::wstring long_name(300, L'n');
  std::wstring surrogate_cut(258, L'a');
  // The emoji's two UTF-16 units sit at indexes 258 and 259, so a cut at 259 would split the pair.
  surrogate_cut += L"\U0001F600tail";
  struct Case {
    std::wstring name;
    std::wstring offered;  // empty: no file offered
  } cases[] = {
      {L"..\\x", L"x"},
      {L"a/b", L"b"},
      {L"C:\\Users\\me\\..\\evil.exe", L"evil.exe"},
      {L"a<b>:c|d?e*f\"g\x01.txt", L"a_b__c_d_e_f_g_.txt"},
      {L"CON.txt", L""},
      {L"lpt1", L""},
      {L"..", L""},
      {L".", L""},
      {L"dir\\", L""},
      {L"...", L""},
      {long_name, long_name.substr(0, 259)},
      {surrogate_cut, std::wstring(258, L'a')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SafeDraggedFileName(c.name), c.offered) << c.name.size();
    CefRefPtr<CefDragData> drag_data = CefDragData::Create();
    // Each case is also exported, so a name that comes out empty must leave the data object with
    // no formats at all.
    cefstandin::SetDragFileContents(drag_data, c.name, "x");
    IDataObject* object = nullptr;
    ASSERT_TRUE(ExportDragData(drag_data, &object));
    // Read before the branch; empty when no descriptor is offered.
    const std::string bytes = Bytes(object, cf_file_group_descriptor);
    if (c.offered.empty()) {
      EXPECT_TRUE(ListedFormats(object).empty()) << c.name.size();
    } else {
      ASSERT_EQ(bytes.size(), 596u);
      const auto* descriptor = reinterpret_cast<const FILEGROUPDESCRIPTORW*>(bytes.data());
      // Building the string from cFileName stops at its null, so the padding after the name is
      // ignored.
      EXPECT_EQ(std::wstring(descriptor->fgd[0].cFileName), c.offered);
    }
    object->Release();
  }
}

TEST(ImportDragDataTest, ExportedDataComesBack) {
  CefRefPtr<CefDragData> drag_data = CefDragData::Create();
  drag_data->SetLinkURL("http://example.com/a");
  drag_data->SetLinkTitle("Title");
  drag_data->SetFragmentText("\u00C4 text");
  drag_data->SetFragmentHtml("<i>\u00C4</i>");
  drag_data->SetFragmentBaseURL("http://example.com/");
  IDataObject* object = nullptr;
  ExportDragData(drag_data, &object);
  CefRefPtr<CefDragData> imported = ImportDragData(object);
  object->Release();
  EXPECT_EQ(imported->GetFragmentText().ToWString(), L"\u00C4 text");
  EXPECT_EQ(imported->GetLinkURL().ToString(), "http://example.com/a");
  EXPECT_EQ(imported->GetLinkTitle().ToString(), "Title");
  // The markup comes back unchanged after HtmlToClipboardHtml and ClipboardHtmlToHtml.
  EXPECT_EQ(imported->GetFragmentHtml().ToWString(), L"<i>\u00C4</i>");
  EXPECT_EQ(imported->GetFragmentBaseURL().ToString(), "http://example.com/");
}

TEST(ImportDragDataTest, LinksSplitAtTheLastLineFeed) {
  struct Case {
    std::wstring text;
    const char* url;
    const char* title;
  } cases[] = {
      {L"http://a/", "http://a/", "http://a/"},
      {L"http://a/\nTitle", "http://a/", "Title"},
      {L"http://a/\nfirst\nsecond", "http://a/\nfirst", "second"},
      {L"http://a/\n", "http://a/", ""},
  };
  for (const Case& c : cases) {
    // Each case is offered as a single UTF-16 block with its null.
    CefRefPtr<CefDragData> imported = Import({{cf_moz_url, Utf16Bytes(c.text)}});
    EXPECT_EQ(imported->GetLinkURL().ToString(), c.url);
    EXPECT_EQ(imported->GetLinkTitle().ToString(), c.title);
  }
}

TEST(ImportDragDataTest, FileListsWithDisplayNames) {
  CefRefPtr<CefDragData> imported =
      Import({{CF_HDROP, FileList({L"C:\\docs\\plan.vexa", L"D:\\notes \u00C4.txt"})}});
  std::vector<CefString> names;
  imported->GetFileNames(names);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0].ToWString(), L"plan.vexa");
  EXPECT_EQ(names[1].ToWString(), L"notes \u00C4.txt");
}

TEST(ImportDragDataTest, AnsiTextNeverReplacesUnicodeText) {
  // "Ä" in Windows-1252 (Wine's and western Windows' ANSI code page).
  const std::string ansi("\xC4", 2);
  CefRefPtr<CefDragData> both =
      Import({{CF_UNICODETEXT, Utf16Bytes(L"\u00C4")}, {CF_TEXT, std::string("A?\0", 3)}});
  EXPECT_EQ(both->GetFragmentText().ToWString(), L"\u00C4");

  CefRefPtr<CefDragData> ansi_first =
      Import({{CF_TEXT, std::string("A?\0", 3)}, {CF_UNICODETEXT, Utf16Bytes(L"\u00C4")}});
  EXPECT_EQ(ansi_first->GetFragmentText().ToWString(), L"\u00C4");

  // The ANSI-only case depends on the code page, so it runs only under 1252.
  if (GetACP() != 1252) GTEST_SKIP() << "ANSI code page " << GetACP();
  CefRefPtr<CefDragData> ansi_only = Import({{CF_TEXT, ansi}});
  EXPECT_EQ(ansi_only->GetFragmentText().ToWString(), L"\u00C4");
}

TEST(ImportDragDataTest, ReadsPastTenFormatsAndSkipsOthers) {
  std::vector<Offered> offered;
  // Ten CF_BITMAP entries fill the first batch of kFormatBatch, so the text is reached only
  // through a second Next call; bitmaps are not imported formats and are skipped.
  for (int i = 0; i < 10; ++i) offered.push_back({CF_BITMAP + 0u, "x"});
  offered.push_back({CF_UNICODETEXT, Utf16Bytes(L"eleventh")});
  // Markup in a block without a terminating null: read within the block.
  offered.push_back({cf_html, HtmlToClipboardHtml("<b>x</b>", "")});
  CefRefPtr<CefDragData> imported = Import(offered);
  EXPECT_EQ(imported->GetFragmentText().ToString(), "eleventh");
  // The clipboard markup is read within its block and still converts back.
  EXPECT_EQ(imported->GetFragmentHtml().ToString(), "<b>x</b>");
}

TEST(DataObjectWinTest, GetDataMatchesFormatAspectAndMedium) {
  IDataObject* object = OfferedData({{CF_UNICODETEXT, Utf16Bytes(L"text")}});
  FORMATETC other = Format(cf_html);
  STGMEDIUM medium = {};
  // cf_html is not held, so both GetData and QueryGetData refuse it.
  EXPECT_EQ(object->GetData(&other, &medium), DV_E_FORMATETC);
  EXPECT_EQ(object->QueryGetData(&other), DV_E_FORMATETC);
  FORMATETC icon = Format(CF_UNICODETEXT);
  icon.dwAspect = DVASPECT_ICON;
  // The same format with another aspect does not match.
  EXPECT_EQ(object->QueryGetData(&icon), DV_E_FORMATETC);
  FORMATETC stream = Format(CF_UNICODETEXT, TYMED_ISTREAM);
  // A stream-only request shares no medium bit with the stored global block.
  EXPECT_EQ(object->QueryGetData(&stream), DV_E_FORMATETC);
  FORMATETC any = Format(CF_UNICODETEXT, TYMED_HGLOBAL | TYMED_ISTREAM);
  // lindex 3 is ignored by Find, and the shared TYMED_HGLOBAL bit makes this request match.
  any.lindex = 3;
  EXPECT_EQ(object->QueryGetData(&any), S_OK);

  // Each GetData hands out a copy the caller owns.
  ASSERT_EQ(object->GetData(&any, &medium), S_OK);
  EXPECT_EQ(medium.tymed, static_cast<DWORD>(TYMED_HGLOBAL));
  EXPECT_EQ(medium.pUnkForRelease, nullptr);
  // Zeroing the handed-out copy and reading again shows the stored block is separate from it.
  memset(GlobalLock(medium.hGlobal), 0, GlobalSize(medium.hGlobal));
  GlobalUnlock(medium.hGlobal);
  ReleaseStgMedium(&medium);
  EXPECT_EQ(Bytes(object, CF_UNICODETEXT), Utf16Bytes(L"text"));

  FORMATETC out = Format(CF_TEXT);
  // ptd starts non-null so the check shows the call clears it.
  out.ptd = reinterpret_cast<DVTARGETDEVICE*>(&out);
  EXPECT_EQ(object->GetCanonicalFormatEtc(&any, &out), E_NOTIMPL);
  EXPECT_EQ(out.ptd, nullptr);
  IUnknown* unknown = nullptr;
  EXPECT_EQ(object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  // QueryInterface added a reference, so releasing it leaves the one from Create.
  EXPECT_EQ(unknown->Release(), 1u);
  // target starts non-null to show that a failed QueryInterface writes null.
  IDropTarget* target = reinterpret_cast<IDropTarget*>(1);
  EXPECT_EQ(object->QueryInterface(IID_IDropTarget, reinterpret_cast<void**>(&target)),
            E_NOINTERFACE);
  EXPECT_EQ(target, nullptr);
  // The last reference goes, and the object deletes itself.
  EXPECT_EQ(object->Release(), 0u);
}

TEST(DragEnumFormatEtcTest, PositionSkipResetAndClone) {
  const FORMATETC formats[] = {Format(CF_UNICODETEXT), Format(cf_moz_url), Format(cf_html)};
  IEnumFORMATETC* enumerator = nullptr;
  // A zero count, null formats and a null out-pointer are each refused.
  EXPECT_EQ(DragEnumFormatEtc::Create(0, formats, &enumerator), E_INVALIDARG);
  EXPECT_EQ(DragEnumFormatEtc::Create(3, nullptr, &enumerator), E_INVALIDARG);
  EXPECT_EQ(DragEnumFormatEtc::Create(3, formats, nullptr), E_INVALIDARG);
  ASSERT_EQ(DragEnumFormatEtc::Create(3, formats, &enumerator), S_OK);

  FORMATETC out[4] = {};
  ULONG fetched = 99;
  // Skipping past the end returns S_FALSE and leaves the cursor at the end, so the following Next
  // fetches nothing and sets fetched to 0.
  EXPECT_EQ(enumerator->Skip(5), S_FALSE);
  EXPECT_EQ(enumerator->Next(1, out, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 0u);
  EXPECT_EQ(enumerator->Reset(), S_OK);
  EXPECT_EQ(enumerator->Next(1, out, &fetched), S_OK);
  EXPECT_EQ(out[0].cfFormat, CF_UNICODETEXT);
  // Skips cf_moz_url, leaving cf_html as the one format left.
  EXPECT_EQ(enumerator->Skip(1), S_OK);

  IEnumFORMATETC* clone = nullptr;
  // The clone starts at the original's position.
  ASSERT_EQ(enumerator->Clone(&clone), S_OK);
  // Asking for 4 with one left returns S_FALSE and fetches that one.
  EXPECT_EQ(clone->Next(4, out, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 1u);
  EXPECT_EQ(out[0].cfFormat, cf_html);
  // The original still yields cf_html, so the clone's reads did not move its cursor.
  EXPECT_EQ(enumerator->Next(1, out, nullptr), S_OK);
  EXPECT_EQ(out[0].cfFormat, cf_html);
  // Skipping nothing succeeds even at the end.
  EXPECT_EQ(enumerator->Skip(0), S_OK);
  // Each reaches zero separately, so the clone has its own reference count.
  EXPECT_EQ(clone->Release(), 0u);
  EXPECT_EQ(enumerator->Release(), 0u);
}

TEST(DragEnumFormatEtcTest, TargetDevicesAreCopiedWhole) {
  // A device with names after its fixed part, 24 bytes in all.
  alignas(DVTARGETDEVICE) unsigned char device_bytes[24] = {};
  auto* device = reinterpret_cast<DVTARGETDEVICE*>(device_bytes);
  device->tdSize = sizeof(device_bytes);
  // tdSize of 24 covers bytes past the fixed structure, so copying only the structure would miss
  // "PRINTER".
  memcpy(device_bytes + 16, "PRINTER", 8);
  FORMATETC format = Format(CF_TEXT);
  format.ptd = device;
  IEnumFORMATETC* enumerator = nullptr;
  ASSERT_EQ(DragEnumFormatEtc::Create(1, &format, &enumerator), S_OK);
  FORMATETC out = {};
  ASSERT_EQ(enumerator->Next(1, &out, nullptr), S_OK);
  ASSERT_NE(out.ptd, nullptr);
  // The enumerator hands out its own allocation, not the pointer it was given.
  EXPECT_NE(out.ptd, device);
  EXPECT_EQ(memcmp(out.ptd, device_bytes, sizeof(device_bytes)), 0);
  // The fetched device belongs to the caller and is freed with the COM task allocator.
  CoTaskMemFree(out.ptd);
  enumerator->Release();
}

}  // namespace
}  // namespace client
