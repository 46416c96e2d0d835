// The file types offered by the dialogs of the delimited-text import and of
// the exports. The item dialogs show `filters`; the older dialogs get
// `classic` as their filter text, the same pairs except where the import and
// the picture export say otherwise.
#ifndef VX_WEBAPP_IMPORT_EXPORT_FILTERS_H_
#define VX_WEBAPP_IMPORT_EXPORT_FILTERS_H_

#include <string>

#include "webapp/file_dialogs.h"

namespace vexatimeline {

struct ImportExportFilters {
  FileFilters filters;
  FileFilters classic;
};

// Comma- or tab-delimited text to import.
ImportExportFilters DelimitedImportFilters();
// The Timeline Standard Format.
ImportExportFilters TsfExportFilters();
// Comma-delimited text when `delimiter` is exactly ",", tab-delimited text
// for anything else, the empty text included; plain text in both.
ImportExportFilters DelimitedExportFilters(const std::string& delimiter);
// The picture or PDF of MIME type `format` ("image/png", "application/pdf"):
// one pair whose pattern is "*." and the subtype. Only the subtypes "pdf",
// "png", "jpeg", "tiff" and "GIF" (exactly so) have a description and their
// own older filter; any other offers an empty description and the older
// dialogs the PDF filter.
ImportExportFilters PictureExportFilters(const std::string& format);

}  // namespace vexatimeline

#endif  // VX_WEBAPP_IMPORT_EXPORT_FILTERS_H_
