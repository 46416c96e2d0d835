/*
 * Checks both lists returned for each delimiter and each picture MIME type, with SCOPED_TRACE
 * naming the input of any failing case.
 */
#include "webapp/import_export_filters.h"

#include <gtest/gtest.h>

namespace vexatimeline {
namespace {

TEST(ImportExportFiltersTest, OnlyASingleCommaOffersCommaDelimitedText) {
  const FileFilters comma = {{"Comma-Delimited Text", "*.csv"}, {"Text File", "*.txt"}};
  const FileFilters tab = {{"Tab-Delimited Text", "*.tsv"}, {"Text File", "*.txt"}};
  // Near misses such as ",," and " ," must still give the tab pairs, as must the empty text.
  const struct {
    const char* delimiter;
    // Referenced, not copied: the comma and tab lists above live for the whole test.
    const FileFilters& expected;
  } cases[] = {{",", comma}, {";", tab}, {"\t", tab}, {",,", tab}, {"", tab}, {" ,", tab}};
  for (const auto& c : cases) {
    // The delimiter is quoted in the trace so an empty or tab delimiter stays visible.
    SCOPED_TRACE(std::string("delimiter \"") + c.delimiter + "\"");
    const ImportExportFilters filters = DelimitedExportFilters(c.delimiter);
    EXPECT_EQ(c.expected, filters.filters);
    EXPECT_EQ(c.expected, filters.classic);
  }
}

TEST(ImportExportFiltersTest, PictureFiltersFollowTheSubtypeExactly) {
  const struct {
    const char* format;
    FileFilters filters;
    FileFilters classic;
  } cases[] = {
      {"application/pdf", {{"PDF Document", "*.pdf"}}, {{"PDF Document", "*.pdf"}}},
      {"image/png", {{"PNG Image", "*.png"}}, {{"PNG Image", "*.png"}}},
      {"image/jpeg", {{"JPEG Image", "*.jpeg"}}, {{"JPEG Image", "*.jpeg"}}},
      {"image/tiff", {{"TIFF Image", "*.tiff"}}, {{"TIFF Image", "*.tiff"}}},
      // Letter case counts: only the upper-case subtype is the GIF row.
      {"image/GIF", {{"GIF Image", "*.gif"}}, {{"GIF Image", "*.gif"}}},
      {"image/gif", {{"", "*.gif"}}, {{"PDF Document", "*.pdf"}}},
      {"image/PNG", {{"", "*.PNG"}}, {{"PDF Document", "*.pdf"}}},
      {"image/svg+xml", {{"", "*.svg+xml"}}, {{"PDF Document", "*.pdf"}}},
      {"", {{"", "*."}}, {{"PDF Document", "*.pdf"}}},
  };
  // Both lists are compared because they differ for unknown subtypes: "image/gif" gets an empty
  // description but a classic PDF filter.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    const ImportExportFilters filters = PictureExportFilters(c.format);
    EXPECT_EQ(c.filters, filters.filters);
    EXPECT_EQ(c.classic, filters.classic);
  }
}

}  // namespace
}  // namespace vexatimeline
