/*
 * Builds the description-and-pattern pairs the import and export dialogs offer: one list for the
 * item dialogs and one for the classic ones. Same gives both dialogs the identical list. The
 * delimited import and an unknown picture type give the classic dialogs a different list.
 */
#include "webapp/import_export_filters.h"

#include "platform/text_utilities.h"

namespace vexatimeline {

namespace {

ImportExportFilters Same(const FileFilters& filters) { return {filters, filters}; }

}  // namespace

ImportExportFilters DelimitedImportFilters() {
  return {{{"Comma or tab-delimited file", "*.csv;*.txt;*.tsv"}},
          {{"CSV File", "*.csv;*.txt;*.tsv"}}};
}

ImportExportFilters TsfExportFilters() { return Same({{"Timeline Standard Format", "*.tsf"}}); }

ImportExportFilters DelimitedExportFilters(const std::string& delimiter) {
  // Only the exact text "," matches, so ",," or " ," get the tab pairs.
  if (delimiter == ",") return Same({{"Comma-Delimited Text", "*.csv"}, {"Text File", "*.txt"}});
  return Same({{"Tab-Delimited Text", "*.tsv"}, {"Text File", "*.txt"}});
}

ImportExportFilters PictureExportFilters(const std::string& format) {
  struct Row {
    const char* extension;
    const char* description;
  };
  static const Row kRows[] = {{"pdf", "PDF Document"},
                              {"png", "PNG Image"},
                              {"jpeg", "JPEG Image"},
                              {"tiff", "TIFF Image"},
                              {"GIF", "GIF Image"}};
  const std::string extension = PathBaseName(format);
  for (const Row& row : kRows) {
    // Case-sensitive: "GIF" matches and "gif" does not, and a match writes the pattern in lower
    // case.
    if (extension == row.extension)
      return Same({{row.description, "*." + ToLower(extension)}});
  }
  return {{{"", "*." + extension}}, {{"PDF Document", "*.pdf"}}};
}

}  // namespace vexatimeline
