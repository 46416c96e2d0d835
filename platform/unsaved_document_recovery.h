// Documents that a crashed run left unsaved. While a window has unsaved
// changes it autosaves into the per-user "Autosave" folder: identifier +
// ".vexa" (the document) and identifier + ".path" (the path it was last
// saved to), and deletes both once it saves or closes. What remains at the
// next start is offered back to the user once, before any window exists.

#ifndef VX_PLATFORM_UNSAVED_DOCUMENT_RECOVERY_H_
#define VX_PLATFORM_UNSAVED_DOCUMENT_RECOVERY_H_

#include <functional>
#include <string>

// The user's answer: IDYES, IDNO, or 0 when no answer could be had.
typedef std::function<int()> RecoveryQuestion;
// Opens one autosaved copy; `last_saved_path` is empty for a document that
// has no saved path (it opens untitled).
typedef std::function<void(const std::string& autosave_path, const std::string& last_saved_path)>
    RecoveredDocumentOpener;

// UI thread, at start-up. With autosaved copies present, asks once: Yes
// opens every copy, No deletes the folder's autosave files; without an
// answer everything stays for the next start. Without copies, companions
// left alone are deleted and nothing is asked. A folder that cannot be made
// holds no copies: nothing is asked, opened or deleted, and the output says
// why.
void RecoverUnsavedFilesAtStartup(const RecoveryQuestion& ask, const RecoveredDocumentOpener& open);
// Hands every autosaved copy to `open`, in listing order, with the path its
// companion names (empty when it has none or it cannot be read). Deletes
// nothing: each window deletes its copy once it has saved it.
void RecoverAutosavedFiles(const RecoveredDocumentOpener& open);
// Deletes every ".vexa" and ".path" file of the folder; failures are ignored.
void ClearAutosaveFolder();

// The question as the user sees it: a Yes/No warning box without an owner.
int AskToRecoverUnsavedFiles();

#endif  // VX_PLATFORM_UNSAVED_DOCUMENT_RECOVERY_H_
