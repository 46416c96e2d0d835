// The files that a Scrivener project keeps beside its binder file for each
// binder item: the synopsis (plain text) and the main text (RTF), and the
// title an item shows when its binder entry has none.
//
// Paths are UTF-8 with "/" separators, built on the package folder (the
// folder that holds the binder file):
//   data folder  package/Files/Data/UUID
//   synopsis     package/Files/Data/UUID/synopsis.txt   (current layout)
//                package/Files/Docs/ID_synopsis.txt     (older layout)
//   main text    package/Files/Data/UUID/content.rtf    (both layouts)
//
// Projects come from other people, so an identifier becomes part of a path
// only when it cannot lead out of the package: a UUID must be one plain file
// name that Windows keeps as written (no separator, ":", control character,
// device name, "." or "..", no trailing dot or space), an older-layout ID
// must be decimal digits. For any other identifier the path functions give
// the empty string and the item's files count as absent.
//
// Files are read and written through g_fileSystem; their sizes and times are
// looked up directly. Nothing here throws for a missing, unreadable or
// damaged file.
#ifndef VX_SCRIVENER_BINDER_ITEM_FILES_H_
#define VX_SCRIVENER_BINDER_ITEM_FILES_H_

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/remote_volume.h"
#include "platform/xml_element.h"

// The item files of one project as one read or one write of it sees them.
// Opening a file costs far more than its few bytes, and a write reads each
// synopsis to compare it, compares it again before writing it and reads it
// once more for its reply. Here each synopsis and main text is read at most
// once: later asks are answered from what was read, and a synopsis written
// here is remembered as written. An object lives for one read or write;
// what another program changes meanwhile is not seen.
//
// Across objects the process keeps the texts of the project it read last,
// each with its file's size and times: a file that still shows them is not
// opened again (a sync reads the project, then writes it back). A text is
// kept only when its file was last written at least 2 seconds before the
// read, so a later change shows in the file's times even where they are
// coarse. Files on a network share, and files that are reparse points, are
// always read: a share's client shows a size and times it keeps for seconds,
// and a symbolic link shows its own. A synopsis is changed or removed only
// after a read of its file by this object.
class BinderItemFiles {
 public:
  // Whether a folder lies on a network share (IsOnRemoteVolume); asked once,
  // of the package folder, by the first read or look-up.
  using RemoteVolumeCheck = bool (*)(const std::string& folder);

  BinderItemFiles(const std::string& packageFolder, bool isScrivener2,
                  RemoteVolumeCheck isOnRemoteVolume = IsOnRemoteVolume);
  ~BinderItemFiles();
  BinderItemFiles(BinderItemFiles&&) noexcept;
  BinderItemFiles& operator=(BinderItemFiles&&) noexcept;

  const std::string& PackageFolder() const { return _packageFolder; }
  bool IsScrivener2() const { return _isScrivener2; }

  // Starts looking up the size and times of the synopsis files of the items
  // and everything under them that this object has not read, on worker
  // threads while the caller goes on; the next read waits for them. Each
  // look-up is a file system call of its own (a dozen system calls under
  // Wine), and a project has thousands of them. On a network share, where
  // they are not used, nothing is looked up. The items are not used after
  // this returns.
  void LookUpSynopsesAhead(const std::vector<PLLibrary::PLXmlElement*>& items);

  // ReadSynopsis. The text stays valid while this object lives and does not
  // write that synopsis.
  const std::string& Synopsis(const std::string& uuid, const std::string& id);
  // True when WriteSynopsis(uuid, id, text) would succeed without changing
  // a file: the synopsis reads as text (an absent one as ""), or the item has
  // no usable path.
  bool SynopsisHolds(const std::string& uuid, const std::string& id, const std::string& text);
  // WriteSynopsis.
  bool WriteSynopsis(const std::string& uuid, const std::string& id, const std::string& text);
  // DeriveBinderItemTitle.
  std::string Title(const std::string& title, const std::string& synopsis, const std::string& uuid);
  // BinderItemTitle.
  std::string ItemTitle(const PLLibrary::PLXmlElement& item);

 private:
  struct FileState {
    bool exists = false;
    bool readable = false;
    // Taken from an earlier read in this process, not opened here.
    bool kept = false;
    std::string text;

    // Whether writing text would change nothing: the file reads as text, or
    // is absent and text is empty.
    bool Holds(const std::string& wanted) const { return exists ? readable && text == wanted : wanted.empty(); }
  };
  enum class Form { kText, kRtfFirstParagraph };
  class LookUps;

  // The file as it was read or last written here; read now when it is not
  // known yet, from an earlier read's text when mayUseKept and the file
  // shows the size and times it had then.
  const FileState& Read(const std::string& path, Form form, bool mayUseKept);
  bool OnRemoteVolume();

  std::string _packageFolder;
  bool _isScrivener2;
  RemoteVolumeCheck _isOnRemoteVolume;
  // Empty until the first read asks.
  std::optional<bool> _onRemoteVolume;
  // By path: synopses as text, main texts as their compact plain text.
  std::map<std::string, FileState> _files;
  // Started by LookUpSynopsesAhead; each result serves one read.
  std::unique_ptr<LookUps> _lookUps;
  // Scratch space for the path of the file at hand and its UTF-16 form,
  // reused from item to item. Read and WriteSynopsis are given _path.
  std::string _path;
  std::wstring _widePath;
};

// Whether an item file's size and times, looked up with these attributes,
// change with its text: not for a reparse point, whose size and times may be
// its own (a symbolic link's) and stay as they were while its target changes.
bool ItemFileStampShowsChanges(unsigned long fileAttributes);

// True when the UUID may name the item's data folder.
bool IsUsableBinderItemUuid(const std::string& uuid);
// True when the older-layout ID may name the item's synopsis file.
bool IsUsableBinderItemNumber(const std::string& id);

// Empty when the identifier the layout needs is not usable.
std::string BinderItemDataFolder(const std::string& packageFolder, const std::string& uuid);
std::string SynopsisFilePath(const std::string& packageFolder, const std::string& uuid,
                             const std::string& id, bool isScrivener2);
std::string ContentRtfPath(const std::string& packageFolder, const std::string& uuid);

// The synopsis file's whole content; empty when it does not exist, cannot be
// read or has no usable path.
std::string ReadSynopsis(const std::string& packageFolder, const std::string& uuid,
                         const std::string& id, bool isScrivener2);

// Makes the synopsis file hold text: writes it whole (creating the folder)
// when it differs from what the file holds, removes the file for an empty
// text. A synopsis that exists but cannot be read is never replaced or
// removed, and an unchanged one is not rewritten. False when the file could
// not be brought to that state (an unusable identifier gives true: the item
// has no synopsis file to change).
bool WriteSynopsis(const std::string& packageFolder, const std::string& uuid, const std::string& id,
                   bool isScrivener2, const std::string& text);

// The title to show: title itself when it is not empty; else the first
// non-empty line of the synopsis, cut at a sentence end and at a word break
// from byte 75 on; else the first paragraph of the main text, cut at a word
// break only. "..." marks a cut that did not stop at ".", "!", "?" or ":".
std::string DeriveBinderItemTitle(const std::string& title, const std::string& synopsis,
                                  const std::string& packageFolder, const std::string& uuid);

// DeriveBinderItemTitle for a "BinderItem" element, its synopsis read from
// its files.
std::string BinderItemTitle(const PLLibrary::PLXmlElement& item, const std::string& packageFolder,
                            bool isScrivener2);

#endif  // VX_SCRIVENER_BINDER_ITEM_FILES_H_
