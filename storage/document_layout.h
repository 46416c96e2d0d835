// Fixed names of documents, backups and templates, shared by every reader
// and writer of these files.
#ifndef STORAGE_DOCUMENT_LAYOUT_H_
#define STORAGE_DOCUMENT_LAYOUT_H_

// Extension of documents; the only kind this program saves and backs up.
inline constexpr char kDocumentExtension[] = "vexa";
// Extension of backup files.
inline constexpr char kBackupExtension[] = "vexaBk";
// Base name of the newest full backup copy of a document.
inline constexpr char kLatestBackupName[] = "latest";
// Extension of custom templates.
inline constexpr char kTemplateExtension[] = "vexaTpl";
// Block identifiers of a document; the attachment store has only the first.
inline constexpr char kAttachmentsBlock[] = "attachments";
inline constexpr char kTimelineBlock[] = "timeline";
// File identifier of the timeline text in block "timeline".
inline constexpr char kTimelineFile[] = "timeline3.json";
// Timeline file inside an older zipped document.
inline constexpr char kZippedTimelineFile[] = "timeline.json";
// Scheme part of the attachment references given to the web application.
inline constexpr char kEmbeddedAttachmentScheme[] = "vexaEmbedded://";

#endif  // STORAGE_DOCUMENT_LAYOUT_H_
