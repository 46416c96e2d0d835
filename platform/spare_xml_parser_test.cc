#include "platform/spare_xml_parser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SpareXmlParserTest, ItsDocumentServesOneParseAtATimeAndStartsEmpty) {
  const tinyxml2::XMLDocument* document = nullptr;
  {
    VXSpareXmlParser first;
    const std::string text = "<a><b/><c/></a>";
    ASSERT_EQ(first.Parse(text.data(), text.size()), tinyxml2::XML_SUCCESS);
    document = &first.Document();
  }
  {
    VXSpareXmlParser failed;
    EXPECT_EQ(&failed.Document(), document);
    EXPECT_EQ(failed.Document().FirstChild(), nullptr);
    const std::string text = "<a><b></a>";
    EXPECT_NE(failed.Parse(text.data(), text.size()), tinyxml2::XML_SUCCESS);
  }
  VXSpareXmlParser second;
  EXPECT_EQ(&second.Document(), document);
  // As the model reads files: entities resolved, white space as written.
  const std::string text = "<r>  x &amp;  y </r>";
  ASSERT_EQ(second.Parse(text.data(), text.size()), tinyxml2::XML_SUCCESS);
  EXPECT_STREQ(second.Document().FirstChildElement()->GetText(), "  x &  y ");
  EXPECT_EQ(second.Document().FirstChildElement()->NextSibling(), nullptr);

  // While it is lent out, another parse gets a document of its own.
  VXSpareXmlParser third;
  EXPECT_NE(&third.Document(), document);
  EXPECT_EQ(third.Document().FirstChild(), nullptr);
}

}  // namespace
