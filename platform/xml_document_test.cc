/*
 * Tests PLXmlDocument and PLXmlElement: serialisation layout and escaping, parsing and its error
 * codes, the round trip of saved text, LoadFileExpecting's comparison, the kept-document shortcut,
 * and saving through a temporary file. XmlFileTest works in a scratch folder through g_fileSystem,
 * the same delegate the document reads and writes with. Several tests run a value through
 * ToString, Parse and ToString again, because loading strips only the layout the writer puts
 * before a first child element.
 */
#include "platform/xml_document.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/encoding_utilities.h"
#include "platform/file_system_delegate.h"
#include "platform/win_scoped_handle.h"
#include "storage/scratch_folder_for_tests.h"

namespace PLLibrary {
namespace {

// The declaration line that AppendText writes before every root.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

class XmlFileTest : public ::testing::Test {
 protected:
  std::string PathOf(const std::string& name) const { return folder_ / name; }
  void WriteBytes(const std::string& name, const std::string& bytes) const {
    ASSERT_TRUE(g_fileSystem->WriteTextFile(PathOf(name), bytes));
  }
  std::string ReadBytes(const std::string& name) const {
    bool ok = false;
    return g_fileSystem->ReadTextFile(PathOf(name), &ok);
  }
  std::vector<std::string> Files() const {
    // Lists the scratch folder without recursing, so a test can check that no temporary file is
    // left beside the target.
    return g_fileSystem->ListDirectory(folder_.Path(), {}, false);
  }

  ScratchFolder folder_;
};

// Parse with the check every successful parse must pass: a failed Parse always sets a non-zero
// code.
std::unique_ptr<PLXmlDocument> ParseOk(const std::string& text) {
  XmlError error;
  auto document = PLXmlDocument::Parse(text, error);
  EXPECT_EQ(error.code, 0) << error.message;
  return document;
}

TEST(XmlSerializeTest, WritesTabsPerDepthAndNeverSelfCloses) {
  PLXmlElement list("list");
  list.AddAttributeWithValue("n", "1");
  list.AddChildWithValue("item", "a");
  list.AddChildWithValue("item", "b");
  // Children go one tab deeper than their parent, each on its own line, and the end tag goes back
  // to the parent's depth.
  EXPECT_EQ(list.Serialize(0),
            "<list n=\"1\">\n\t<item>a</item>\n\t<item>b</item>\n</list>\n");

  // An element with no value and no children still gets an end tag, here two tabs in at depth 2.
  EXPECT_EQ(PLXmlElement("e").Serialize(2), "\t\t<e></e>\n");

  PLXmlElement mixed("p", "text");
  mixed.AddChild(PLXmlElement::Create("c"))->AddChild(PLXmlElement::Create("d"));
  // A value followed by child elements gets a line feed and the first child's indentation after
  // it. Loading strips exactly that.
  EXPECT_EQ(mixed.Serialize(1), "\t<p>text\n\t\t<c>\n\t\t\t<d></d>\n\t\t</c>\n\t</p>\n");
}

TEST(XmlSerializeTest, DocumentTextStartsWithTheDeclaration) {
  PLXmlDocument document(PLXmlElement::Create("RecentFileList"));
  EXPECT_EQ(document.ToString(), kDeclaration + "<RecentFileList></RecentFileList>\n");
}

TEST(XmlSerializeTest, EscapesTheFourSpecialCharactersOnly) {
  PLXmlElement element("v", "a&b<c>d\"e'f");
  element.AddAttributeWithValue("k", "<\"&'>");
  // Only &, <, > and the double quote are escaped; the apostrophe is written as it is, both in
  // values and in attributes.
  EXPECT_EQ(element.Serialize(0),
            "<v k=\"&lt;&quot;&amp;'&gt;\">a&amp;b&lt;c&gt;d&quot;e'f</v>\n");
}

TEST_F(XmlFileTest, SaveAndLoadRoundTripByteExact) {
  const std::string value = "a&b<c>d\"e'f \xC3\xA9";
  PLXmlDocument document(PLXmlElement::Create("root"));
  document.Root()->AddChildWithValue("v", value)->AddAttributeWithValue("k", value);
  XmlError error;
  ASSERT_TRUE(document.SaveFile(PathOf("a.xml"), error));
  EXPECT_EQ(error.code, 0);
  // SaveFile writes ToString's text byte for byte.
  EXPECT_EQ(ReadBytes("a.xml"), document.ToString());

  auto loaded = PLXmlDocument::LoadFile(PathOf("a.xml"), error);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(error.code, 0);
  const PLXmlElement* child = loaded->Root()->FirstChildNamed("v");
  ASSERT_TRUE(child);
  EXPECT_EQ(child->Value(), value);
  EXPECT_EQ(child->AttributeNamed("k")->Value(), value);
  // Loading links each copied child to its parent.
  EXPECT_EQ(child->Parent(), loaded->Root());
  EXPECT_EQ(loaded->ToString(), document.ToString());
}

// A document with values, attributes and children at several depths; value
// goes into one leaf.
std::unique_ptr<PLXmlDocument> SampleDocument(const std::string& value) {
  auto document = std::make_unique<PLXmlDocument>(std::make_unique<PLXmlElement>("Binder", "lead"));
  PLXmlElement* item = document->Root()->AddChildWithValue("Item", "x & y");
  item->AddAttributeWithValue("a", "1");
  item->AddAttributeWithValue("b", "2");
  item->AddChildWithValue("Title", value);
  item->AddChild(PLXmlElement::Create("Children"))->AddChildWithValue("Deep", "z");
  document->Root()->AddChildWithValue("Empty", "");
  return document;
}

TEST_F(XmlFileTest, LoadingAFileThatShouldHoldADocumentGivesItBackOnlyWhenItLoadsAsIt) {
  const std::string path = PathOf("a.xml");
  // Each change alters the sample in one respect. The last makes the root's text "lead\n\t\t\n\t":
  // the final "\n\t" is layout at depth 0 and is stripped, leaving "lead\n\t\t", which differs
  // from "lead".
  const std::string saved = SampleDocument("t")->ToString();
  // Each file text loads as a document other than the sample in one respect.
  const struct {
    const char* from;
    const char* to;
  } changes[] = {
      {"<Title>t</Title>", "<Title>u</Title>"},
      {"<Title>t</Title>", "<Name>t</Name>"},
      {" b=\"2\"", ""},
      {" b=\"2\"", " b=\"3\""},
      {" b=\"2\"", " b=\"2\" c=\"3\""},
      {"a=\"1\" b=\"2\"", "b=\"2\" a=\"1\""},
      {"<Deep>z</Deep>", ""},
      {"<Deep>z</Deep>", "<Deep>z</Deep><Deeper></Deeper>"},
      {"<Empty></Empty>", "<Empty></Empty><More></More>"},
      {"<Empty></Empty>", ""},
      {"lead", "lead\n\t\t"},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(std::string(change.from) + " -> " + change.to);
    std::string text = saved;
    const std::size_t at = text.find(change.from);
    ASSERT_NE(at, std::string::npos);
    WriteBytes("a.xml", text.replace(at, std::strlen(change.from), change.to));
    XmlError error;
    std::unique_ptr<PLXmlDocument> loaded;
    // Each text loads as a document other than the sample, so loaded must be set and must match a
    // plain LoadFile.
    ASSERT_TRUE(PLXmlDocument::LoadFileExpecting(path, *SampleDocument("t"), &loaded, error));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->ToString(), PLXmlDocument::LoadFile(path, error)->ToString());
  }

  // Values that a load changes: the file holds exactly what was saved, and
  // still the document loaded from it is another.
  for (const std::string& value : {std::string("t"), std::string("a\r\nb"), std::string("x\x0By")}) {
    SCOPED_TRACE(testing::PrintToString(value));
    std::unique_ptr<PLXmlDocument> expected = SampleDocument(value);
    XmlError error;
    ASSERT_TRUE(expected->SaveFile(path, error));
    // Left over from an earlier load: the load replaces it.
    std::unique_ptr<PLXmlDocument> loaded = SampleDocument("left over");
    ASSERT_TRUE(PLXmlDocument::LoadFileExpecting(path, *expected, &loaded, error));
    EXPECT_EQ(loaded == nullptr, value == "t");
    const std::unique_ptr<PLXmlDocument> plain = PLXmlDocument::LoadFile(path, error);
    // Whichever document LoadFileExpecting stands for, it must serialise as a plain LoadFile does.
    EXPECT_EQ((loaded ? loaded : expected)->ToString(), plain->ToString());
  }

  std::unique_ptr<PLXmlDocument> loaded;
  XmlError missing;
  // A missing file gives code 7 and an unclosed root gives code 1, both with false.
  EXPECT_FALSE(PLXmlDocument::LoadFileExpecting(PathOf("none.xml"), *SampleDocument("t"), &loaded, missing));
  EXPECT_EQ(missing.code, 7);
  WriteBytes("a.xml", kDeclaration + "<Binder>");
  XmlError unparsable;
  EXPECT_FALSE(PLXmlDocument::LoadFileExpecting(path, *SampleDocument("t"), &loaded, unparsable));
  EXPECT_EQ(unparsable.code, 1);
}

TEST_F(XmlFileTest, ADocumentKeptUnchangedServesOnlyTheNextLoadOfTheSameText) {
  const std::string path = PathOf("a.xml");
  const std::string text = SampleDocument("t")->ToString();
  WriteBytes("a.xml", text);
  XmlError error;
  std::unique_ptr<PLXmlDocument> loaded = PLXmlDocument::LoadFile(path, error);
  ASSERT_TRUE(loaded);
  const PLXmlDocument* const kept = loaded.get();
  // The document came from LoadFile with a text small enough for a digest, so its digest is
  // non-zero and KeepUnchanged keeps it.
  PLXmlDocument::KeepUnchanged(std::move(loaded));
  loaded = PLXmlDocument::LoadFile(path, error);
  // The same text gives the same digest, so Load hands back the kept document in place of parsing.
  EXPECT_EQ(loaded.get(), kept);
  // Taken once: the next load parses, while the first document still lives.
  const std::unique_ptr<PLXmlDocument> again = PLXmlDocument::LoadFile(path, error);
  ASSERT_TRUE(again);
  EXPECT_NE(again.get(), kept);
  EXPECT_EQ(again->ToString(), text);

  // Another program changes the file to a text of the same size.
  PLXmlDocument::KeepUnchanged(std::move(loaded));
  std::string changed = text;
  changed.replace(changed.find("<Title>t</Title>"), 16, "<Title>u</Title>");
  WriteBytes("a.xml", changed);
  loaded = PLXmlDocument::LoadFile(path, error);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->ToString(), changed);
}

TEST_F(XmlFileTest, SaveReplacesAnExistingFileAndLeavesNoTemporaryFile) {
  // The old file is longer than the new text, so any old bytes left after the save would show.
  WriteBytes("a.xml", std::string(500, 'x'));
  PLXmlDocument document(PLXmlElement::Create("r"));
  XmlError error;
  ASSERT_TRUE(document.SaveFile(PathOf("a.xml"), error));
  EXPECT_EQ(ReadBytes("a.xml"), kDeclaration + "<r></r>\n");
  // Only the target remains; no temporary file is left beside it.
  EXPECT_EQ(Files(), std::vector<std::string>{PathOf("a.xml")});
}

TEST_F(XmlFileTest, EachSaveAndLoadUsesOnlyItsOwnText) {
  // Saves and loads hold their text in memory they share one after another.
  const auto large = SampleDocument(std::string(200000, 'l'));
  const auto small = SampleDocument("s");
  XmlError error;
  ASSERT_TRUE(large->SaveFile(PathOf("large.xml"), error));
  ASSERT_TRUE(small->SaveFile(PathOf("small.xml"), error));
  ASSERT_TRUE(large->SaveFile(PathOf("large2.xml"), error));
  EXPECT_EQ(ReadBytes("small.xml"), small->ToString());
  EXPECT_EQ(ReadBytes("large.xml"), large->ToString());
  EXPECT_EQ(ReadBytes("large2.xml"), large->ToString());

  // small.xml loads after large.xml and again after the failed load of none.xml; each load must
  // give exactly the file's text.
  for (const char* name : {"large.xml", "small.xml", "none.xml", "small.xml"}) {
    SCOPED_TRACE(name);
    XmlError loadError;
    const std::unique_ptr<PLXmlDocument> loaded = PLXmlDocument::LoadFile(PathOf(name), loadError);
    if (std::string(name) == "none.xml") {
      EXPECT_FALSE(loaded);
      continue;
    }
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->ToString(), ReadBytes(name));
  }
}

TEST_F(XmlFileTest, FailedSaveKeepsTheOldFile) {
  WriteBytes("a.xml", "old");
  // Others may read and write the file but not replace it: a save that
  // truncated and rewrote it in place would get through.
  VXWINScopedHandle lock(CreateFileW(Utf8ToWide(PathOf("a.xml")).c_str(), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
  // CreateFileW gives INVALID_HANDLE_VALUE on failure, so the lock must hold a real handle for the
  // test to mean anything.
  ASSERT_NE(lock.Get(), INVALID_HANDLE_VALUE);
  PLXmlDocument document(PLXmlElement::Create("r"));
  XmlError error;
  EXPECT_FALSE(document.SaveFile(PathOf("a.xml"), error));
  // Closes the lock at once, so the checks below read the file with nothing holding it.
  lock.Reset();
  EXPECT_EQ(error.code, 7);
  EXPECT_EQ(error.message, "Could not open file for writing: " + PathOf("a.xml"));
  EXPECT_EQ(ReadBytes("a.xml"), "old");
}

TEST_F(XmlFileTest, SaveIntoAMissingFolderFails) {
  PLXmlDocument document(PLXmlElement::Create("r"));
  XmlError error;
  const std::string path = PathOf("missing/a.xml");
  EXPECT_FALSE(document.SaveFile(path, error));
  EXPECT_EQ(error.code, 7);
  EXPECT_EQ(error.message, "Could not open file for writing: " + path);
  // Nothing at all is made in the scratch folder, neither the folder nor a temporary file.
  EXPECT_TRUE(Files().empty());
}

TEST_F(XmlFileTest, LoadFailures) {
  XmlError missing;
  const std::string path = PathOf("none.xml");
  EXPECT_FALSE(PLXmlDocument::LoadFile(path, missing));
  EXPECT_EQ(missing.code, 7);
  EXPECT_EQ(missing.message, "Could not open file for reading: " + path);

  // An empty file reads without error but fails the declaration check with code 1.
  WriteBytes("empty.xml", "");
  XmlError empty;
  EXPECT_FALSE(PLXmlDocument::LoadFile(PathOf("empty.xml"), empty));
  EXPECT_EQ(empty.code, 1);
  EXPECT_EQ(empty.message, "XML Document does not begin with xml declaration");
}

// The declaration must start at byte 0, so a byte-order mark, a space or a comment before it fails
// the first check. The last four get past that check but give no root: mismatched or unclosed
// tags, or no element at all.
TEST(XmlParseTest, RejectsTextsWithoutAProperDocument) {
  const std::string noDeclaration = "XML Document does not begin with xml declaration";
  const std::string unparsable = "XML Document could not be parsed correctly";
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"\xEF\xBB\xBF<?xml version=\"1.0\"?><a></a>", noDeclaration},
      {" <?xml version=\"1.0\"?><a></a>", noDeclaration},
      {"<!-- c --><?xml version=\"1.0\"?><a></a>", noDeclaration},
      {"<a></a>", noDeclaration},
      {"", noDeclaration},
      {"<?xml version=\"1.0\"?><a><b></a></b>", unparsable},
      {"<?xml version=\"1.0\"?><a>", unparsable},
      {"<?xml version=\"1.0\"?>", unparsable},
      {"<?xml version=\"1.0\"?><!-- only a comment -->", unparsable},
  };
  for (const auto& c : cases) {
    XmlError error;
    // Fail sets only code and message, so details must stay as the caller left it.
    error.details.push_back("kept");
    EXPECT_FALSE(PLXmlDocument::Parse(c.text, error)) << c.text;
    EXPECT_EQ(error.code, 1) << c.text;
    EXPECT_EQ(error.message, c.message) << c.text;
    EXPECT_EQ(error.details, std::vector<std::string>{"kept"});
  }
}

// Only Fail writes the record, so a successful Parse leaves an earlier code and message in place.
TEST(XmlParseTest, SuccessLeavesTheErrorRecordAsItWas) {
  XmlError error;
  error.code = 14;
  error.message = "earlier";
  EXPECT_TRUE(PLXmlDocument::Parse("<?xml version=\"1.0\"?><a></a>", error));
  EXPECT_EQ(error.code, 14);
  EXPECT_EQ(error.message, "earlier");
}

TEST(XmlParseTest, KeepsElementsAttributesAndFirstTextOnly) {
  auto document = ParseOk(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?pi x?>\n<!-- note -->\n"
      "<Binder id=\"7\" t=\"&lt;&amp;\">lead\n"
      "  <Item>x &amp; y</Item><!-- gone -->tail\n"
      "  <Item><![CDATA[<raw>]]></Item>\n"
      "  <Empty>   </Empty>\n"
      "</Binder>\n<Second></Second>");
  ASSERT_TRUE(document);
  const PLXmlElement* root = document->Root();
  EXPECT_EQ(root->Name(), "Binder");
  // The root's first text is "lead\n  ". It ends in a line feed and two spaces, not in a line feed
  // and one tab (the layout at depth 0), so nothing is stripped.
  EXPECT_EQ(root->Value(), "lead\n  ");
  ASSERT_EQ(root->Attributes().size(), 2u);
  EXPECT_EQ(root->AttributeNamed("id")->Value(), "7");
  // Entities are decoded in attribute values as well.
  EXPECT_EQ(root->AttributeNamed("t")->Value(), "<&");
  const auto items = root->ChildrenNamed("Item");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]->Value(), "x & y");
  EXPECT_EQ(items[1]->Value(), "<raw>");
  EXPECT_EQ(root->FirstChildNamed("Empty")->Value(), "");
  // The processing instruction, both comments, the "tail" text and the second top-level element
  // are dropped, leaving three children.
  EXPECT_EQ(root->Children().size(), 3u);
  // On output the root's value keeps its two spaces, followed by the writer's own line feed and
  // tab.
  EXPECT_EQ(document->ToString(),
            kDeclaration +
                "<Binder id=\"7\" t=\"&lt;&amp;\">lead\n  \n"
                "\t<Item>x &amp; y</Item>\n\t<Item>&lt;raw&gt;</Item>\n\t<Empty></Empty>\n"
                "</Binder>\n");
}

// The values of every element, depth first, so a value that changed shows.
void CollectValues(const PLXmlElement& element, std::vector<std::string>* values) {
  values->push_back(element.Name() + "=" + element.Value());
  for (const auto& child : element.Children()) CollectValues(*child, values);
}

TEST(XmlParseTest, WhatToStringWroteLoadsAsTheSameDocument) {
  // Values that begin or end with line feeds and tabs. Only the last depth + 2 characters are
  // stripped, and only when they are a line feed and tabs. For "x\n\t\t" at depth 1 the text read
  // is "x\n\t\t\n\t\t", and stripping three characters gives the value back.
  const std::string values[] = {"text", "a & <b>", "ends in layout\n\t", "ends in a line feed\n",
                                "\n\tleads with layout", "x\n\t\t"};
  for (const std::string& value : values) {
    SCOPED_TRACE(value);
    PLXmlDocument document(std::make_unique<PLXmlElement>("root", value));
    PLXmlElement* middle = document.Root()->AddChildWithValue("middle", value);
    middle->AddChildWithValue("leaf", value);
    middle->AddChild(std::make_unique<PLXmlElement>("inner", value))->AddChildWithValue("deep", value);
    document.Root()->AddChildWithValue("last", "");
    std::vector<std::string> expected;
    CollectValues(*document.Root(), &expected);

    // Loaded and written again, three times over: nothing grows.
    std::string text = document.ToString();
    // Three rounds show that loading neither adds layout to nor removes it from any value.
    for (int round = 0; round < 3; ++round) {
      auto loaded = ParseOk(text);
      ASSERT_TRUE(loaded);
      std::vector<std::string> found;
      CollectValues(*loaded->Root(), &found);
      EXPECT_EQ(found, expected) << "round " << round;
      EXPECT_EQ(loaded->ToString(), document.ToString()) << "round " << round;
      text = loaded->ToString();
    }
  }
}

TEST(XmlParseTest, InvalidBytesAndControlCharactersBecomeReplacementCharacters) {
  // \x0B is a control character and \xFF is not valid UTF-8, so each becomes the three bytes of
  // U+FFFD.
  auto document = ParseOk("<?xml version=\"1.0\"?><a>x\x0By\xFFz</a>");
  ASSERT_TRUE(document);
  EXPECT_EQ(document->Root()->Value(), "x\xEF\xBF\xBDy\xEF\xBF\xBDz");
}

// The parser decodes entities in place, behind the text it reads; an "&"
// that starts no entity must still be written where it stood.
TEST(XmlParseTest, AnAmpersandThatStartsNoEntityStaysAfterDecodedOnes) {
  const struct {
    const char* written;
    const char* value;
  } cases[] = {
      {"&quot;\xE2\x82\xAC\xE2\x82\xAC&x", "\"\xE2\x82\xAC\xE2\x82\xAC&x"},
      {"&lt;ab&c", "<ab&c"},
      {"&#x4E2D;&amp;&nope;&gt;", "\xE4\xB8\xAD&&nope;>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    auto document = ParseOk(std::string("<?xml version=\"1.0\"?><a b=\"") + c.written + "\">" + c.written + "</a>");
    ASSERT_TRUE(document);
    EXPECT_EQ(document->Root()->AttributeNamed("b")->Value(), c.value);
    EXPECT_EQ(document->Root()->Value(), c.value);
  }
}

TEST_F(XmlFileTest, CharacterReferencesThatGiveNoValidTextBecomeReplacementCharacters) {
  const std::string replacement = "\xEF\xBF\xBD";
  // A lone surrogate is three bytes, a code point past U+10FFFF four; each
  // byte is replaced on its own, like an invalid byte in the file.
  WriteBytes("a.xml", kDeclaration + "<a b=\"x&#xD800;y\">p&#xD800;q<c d=\"&#1;\">&#x110000;&#x7F;</c></a>\n");
  XmlError error;
  const std::unique_ptr<PLXmlDocument> loaded = PLXmlDocument::LoadFile(PathOf("a.xml"), error);
  ASSERT_TRUE(loaded) << error.message;
  const PLXmlElement* root = loaded->Root();
  EXPECT_EQ(root->AttributeNamed("b")->Value(), "x" + replacement + replacement + replacement + "y");
  EXPECT_EQ(root->Value(), "p" + replacement + replacement + replacement + "q");
  const PLXmlElement* child = root->FirstChildNamed("c");
  ASSERT_TRUE(child);
  EXPECT_EQ(child->AttributeNamed("d")->Value(), replacement);
  // Four replacements come from the reference past U+10FFFF and one from &#x7F;, a control
  // character.
  EXPECT_EQ(child->Value(), replacement + replacement + replacement + replacement + replacement);

  // The file still holds the references: it loads as the document just
  // loaded from it.
  std::unique_ptr<PLXmlDocument> other;
  // The file's text is sanitised the same way before the comparison, so it loads as equal and
  // other stays null.
  ASSERT_TRUE(PLXmlDocument::LoadFileExpecting(PathOf("a.xml"), *loaded, &other, error));
  EXPECT_FALSE(other);

  ASSERT_TRUE(loaded->SaveFile(PathOf("b.xml"), error));
  const std::unique_ptr<PLXmlDocument> again = PLXmlDocument::LoadFile(PathOf("b.xml"), error);
  ASSERT_TRUE(again);
  ASSERT_TRUE(again->SaveFile(PathOf("c.xml"), error));
  // Saving the replaced characters and loading them again gives the same text, so the second save
  // matches the first.
  EXPECT_EQ(ReadBytes("c.xml"), ReadBytes("b.xml"));
}

TEST(XmlNodeTest, NumericValues) {
  const struct {
    std::string text;
    std::int32_t integer;
    float number;
  } cases[] = {
      {"12abc", 12, 12.0f}, {"abc", 0, 0.0f},        {"2147483648", 0, 2147483648.0f},
      {" 7", 7, 7.0f},      {"-2147483648", INT32_MIN, -2147483648.0f},
      {"2.5x", 2, 2.5f},    {"", 0, 0.0f},           {"1e999", 1, 0.0f},
  };
  for (const auto& c : cases) {
    PLXmlElement element("n", c.text);
    EXPECT_EQ(element.IntValue(), c.integer) << c.text;
    EXPECT_EQ(element.FloatValue(), c.number) << c.text;
  }
}

TEST(XmlElementTest, InsertChildAppendsOutOfRangeAndPrependsAtZero) {
  PLXmlElement parent("p");
  parent.AddChildWithValue("c", "1");
  // Both -1 and an index past the end append, and 0 puts the child first.
  parent.InsertChild(PLXmlElement::Create("last"), -1);
  parent.InsertChild(PLXmlElement::Create("beyond"), 5);
  PLXmlElement* first = parent.InsertChild(PLXmlElement::Create("first"), 0);
  parent.InsertChild(PLXmlElement::Create("second"), 1);
  std::vector<std::string> names;
  for (const auto& child : parent.Children()) {
    names.push_back(child->Name());
    EXPECT_EQ(child->Parent(), &parent);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"first", "second", "c", "last", "beyond"}));
  EXPECT_EQ(parent.Children()[0].get(), first);
}

TEST(XmlElementTest, RemoveChildHandsItBackWithoutParent) {
  PLXmlElement parent("p");
  PLXmlElement other("o");
  PLXmlElement* a = parent.AddChildWithValue("a", "");
  PLXmlElement* b = parent.AddChildWithValue("b", "");
  PLXmlElement* foreign = other.AddChildWithValue("f", "");

  // An element that is not a direct child is not removed and keeps its own parent.
  EXPECT_FALSE(parent.RemoveChild(foreign));
  EXPECT_EQ(foreign->Parent(), &other);
  std::unique_ptr<PLXmlElement> removed = parent.RemoveChild(a);
  ASSERT_EQ(removed.get(), a);
  EXPECT_EQ(removed->Parent(), nullptr);
  ASSERT_EQ(parent.Children().size(), 1u);
  EXPECT_EQ(parent.Children()[0].get(), b);
  // Removing the same pointer again finds nothing.
  EXPECT_FALSE(parent.RemoveChild(a));

  PLXmlElement::ElementList replacement;
  replacement.push_back(std::move(removed));
  replacement.push_back(PLXmlElement::Create("c"));
  // ReplaceChildren takes over the whole list and links each child to parent, including the one
  // created without a parent.
  parent.ReplaceChildren(std::move(replacement));
  ASSERT_EQ(parent.Children().size(), 2u);
  EXPECT_EQ(parent.Children()[0]->Name(), "a");
  EXPECT_EQ(parent.Children()[1]->Parent(), &parent);
}

TEST(XmlElementTest, LookupsAreCaseSensitiveAndFindOrCreateIsIdempotent) {
  PLXmlElement element("e");
  element.AddChildWithValue("binder", "");
  EXPECT_EQ(element.FirstChildNamed("Binder"), nullptr);
  EXPECT_TRUE(element.ChildrenNamed("Binder").empty());

  PLXmlElement* created = element.FindOrCreateChild("Binder");
  EXPECT_EQ(created->Value(), "");
  EXPECT_EQ(element.Children().back().get(), created);
  // FindOrCreateChild finds the child it made, so a second call adds nothing.
  EXPECT_EQ(element.FindOrCreateChild("Binder"), created);
  EXPECT_EQ(element.Children().size(), 2u);

  PLXmlAttribute* first = element.AddAttributeWithValue("k", "1");
  // A second attribute with the same name is added rather than replacing the first, and lookups
  // return the first.
  element.AddAttributeWithValue("k", "2");
  EXPECT_EQ(element.AttributeNamed("k"), first);
  EXPECT_EQ(element.AttributeNamed("K"), nullptr);
  EXPECT_EQ(element.FindOrCreateAttribute("k"), first);
  PLXmlAttribute* fresh = element.FindOrCreateAttribute("K");
  EXPECT_EQ(fresh->Parent(), &element);
  // Both k attributes are written, in the order they were added, followed by the K attribute
  // created empty.
  EXPECT_EQ(element.Serialize(0),
            "<e k=\"1\" k=\"2\" K=\"\">\n\t<binder></binder>\n\t<Binder></Binder>\n</e>\n");
}

}  // namespace
}  // namespace PLLibrary
