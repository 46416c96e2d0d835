#include "scrivener/binder_item_files.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <exception>
#include <mutex>
#include <new>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/device_names.h"
#include "platform/encoding_utilities.h"
#include "platform/file_system_delegate.h"
#include "platform/text_utilities.h"
#include "scrivener/binder_xml.h"
#include "scrivener/scrivener_names.h"
#include "storage/safe_file_names.h"

namespace names = scrivener_names;

namespace {

// FILETIME units (100 ns) in the coarsest step a Windows file system keeps
// its modification time in: FAT's 2 seconds.
constexpr std::int64_t kCoarsestTimeStep = 2 * 10000000LL;

std::int64_t FileTimeNumber(const FILETIME& time) {
  return (static_cast<std::int64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

std::int64_t FileTimeNow() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return FileTimeNumber(now);
}

// What the file system shows of a file without opening it. A write changes
// the modification time; a file put in another's place brings its own times.
struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t modified = 0;
  std::int64_t created = 0;
  // False where a change may leave the size and times as they were.
  bool showsChanges = true;

  bool operator==(const FileStamp& other) const {
    return size == other.size && modified == other.modified && created == other.created;
  }
};

// False when the path names no file whose size and times can be looked up.
// wide is scratch space, reused so that a stamp costs no allocation.
bool ReadFileStamp(const std::string& path, FileStamp& stamp, std::wstring& wide) {
  if (!TryUtf8ToWide(path, &wide)) return false;
  std::replace(wide.begin(), wide.end(), L'/', L'\\');
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return false;
  }
  stamp.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  stamp.modified = FileTimeNumber(data.ftLastWriteTime);
  stamp.created = FileTimeNumber(data.ftCreationTime);
  stamp.showsChanges = ItemFileStampShowsChanges(data.dwFileAttributes);
  return true;
}

// The kept texts stay for the process while the memory of each read and
// write, megabytes of small blocks, comes and goes around them; in the
// process heap they would split its free space into pieces that every later
// allocation searches. They have a heap of their own.
HANDLE KeptHeap() {
  static const HANDLE heap = HeapCreate(0, 0, 0);
  return heap;
}

template <typename T>
struct KeptAllocator {
  using value_type = T;
  KeptAllocator() = default;
  template <typename U>
  KeptAllocator(const KeptAllocator<U>&) {}
  T* allocate(std::size_t count) {
    void* memory = KeptHeap() != nullptr ? HeapAlloc(KeptHeap(), 0, count * sizeof(T)) : nullptr;
    if (memory == nullptr) throw std::bad_alloc();
    return static_cast<T*>(memory);
  }
  void deallocate(T* memory, std::size_t) { HeapFree(KeptHeap(), 0, memory); }
  template <typename U>
  bool operator==(const KeptAllocator<U>&) const { return true; }
  template <typename U>
  bool operator!=(const KeptAllocator<U>&) const { return false; }
};

using KeptString = std::basic_string<char, std::char_traits<char>, KeptAllocator<char>>;

struct ByBytes {
  using is_transparent = void;
  template <typename A, typename B>
  bool operator()(const A& a, const B& b) const {
    return std::string_view(a.data(), a.size()) < std::string_view(b.data(), b.size());
  }
};

// The item files of the project last read in this process, as read, each
// with its stamp. A sync reads the whole project and then writes it back;
// the write finds each unchanged file here instead of opening it again.
//
// A text is kept only when its file had last been written more than one
// coarsest time step before the read began: a later write then cannot leave
// the modification time as it was, however coarse the file system's clock.
// A program that sets a file's times back after changing it defeats this.
class KeptItemFiles {
 public:
  bool Find(const std::string& packageFolder, const std::string& path, int form, const FileStamp& stamp,
            std::string& text) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (packageFolder != _packageFolder) return false;
    const auto found = _files.find(path);
    if (found == _files.end() || found->second.form != form || !(found->second.stamp == stamp)) return false;
    text.assign(found->second.text.data(), found->second.text.size());
    return true;
  }

  // readBegan: the time taken before the stamp was.
  void Keep(const std::string& packageFolder, const std::string& path, int form, const FileStamp& stamp,
            std::int64_t readBegan, const std::string& text) {
    if (stamp.modified >= readBegan - kCoarsestTimeStep) return;
    std::lock_guard<std::mutex> lock(_mutex);
    if (packageFolder != _packageFolder) {
      _files.clear();
      _packageFolder = packageFolder;
    }
    auto found = _files.find(path);
    if (found == _files.end()) found = _files.emplace(KeptString(path.data(), path.size()), Kept()).first;
    found->second.form = form;
    found->second.stamp = stamp;
    found->second.text.assign(text.data(), text.size());
  }

  void Forget(const std::string& path) {
    std::lock_guard<std::mutex> lock(_mutex);
    const auto found = _files.find(path);
    if (found != _files.end()) _files.erase(found);
  }

 private:
  struct Kept {
    int form = 0;
    FileStamp stamp;
    KeptString text;
  };

  std::mutex _mutex;
  std::string _packageFolder;
  std::map<KeptString, Kept, ByBytes, KeptAllocator<std::pair<const KeptString, Kept>>> _files;
};

KeptItemFiles& Kept() {
  static KeptItemFiles* const kept = new KeptItemFiles();
  return *kept;
}

}  // namespace

bool ItemFileStampShowsChanges(unsigned long fileAttributes) {
  return (fileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

bool IsUsableBinderItemUuid(const std::string& uuid) {
  // Windows drops a trailing dot or space from a name, so "X." would open "X".
  return IsPlainFileName(uuid) && !IsDeviceName(uuid) && uuid.back() != '.' && uuid.back() != ' ';
}

bool IsUsableBinderItemNumber(const std::string& id) {
  if (id.empty()) return false;
  for (const char c : id) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

namespace {

// Sets path to the item's data folder; empty when the UUID is not usable.
// The path is built in place so that a reused string is not allocated again.
void SetDataFolderPath(std::string& path, const std::string& packageFolder, const std::string& uuid) {
  path.clear();
  if (!IsUsableBinderItemUuid(uuid)) return;
  path.append(packageFolder).append(names::kFilesFolder).append(names::kDataFolder).append(uuid);
}

void SetSynopsisPath(std::string& path, const std::string& packageFolder, const std::string& uuid,
                     const std::string& id, bool isScrivener2) {
  if (isScrivener2) {
    path.clear();
    if (!IsUsableBinderItemNumber(id)) return;
    path.append(packageFolder).append(names::kFilesFolder).append(names::kDocsFolder).append(id);
    path.append("_").append(names::kSynopsisFile);
    return;
  }
  SetDataFolderPath(path, packageFolder, uuid);
  if (!path.empty()) path.append("/").append(names::kSynopsisFile);
}

void SetContentPath(std::string& path, const std::string& packageFolder, const std::string& uuid) {
  SetDataFolderPath(path, packageFolder, uuid);
  if (!path.empty()) path.append("/").append(names::kContentFile);
}

}  // namespace

std::string BinderItemDataFolder(const std::string& packageFolder, const std::string& uuid) {
  std::string path;
  SetDataFolderPath(path, packageFolder, uuid);
  return path;
}

std::string SynopsisFilePath(const std::string& packageFolder, const std::string& uuid,
                             const std::string& id, bool isScrivener2) {
  std::string path;
  SetSynopsisPath(path, packageFolder, uuid, id, isScrivener2);
  return path;
}

std::string ContentRtfPath(const std::string& packageFolder, const std::string& uuid) {
  std::string path;
  SetContentPath(path, packageFolder, uuid);
  return path;
}

std::string ReadSynopsis(const std::string& packageFolder, const std::string& uuid,
                         const std::string& id, bool isScrivener2) {
  return BinderItemFiles(packageFolder, isScrivener2).Synopsis(uuid, id);
}

bool WriteSynopsis(const std::string& packageFolder, const std::string& uuid, const std::string& id,
                   bool isScrivener2, const std::string& text) {
  return BinderItemFiles(packageFolder, isScrivener2).WriteSynopsis(uuid, id, text);
}

std::string DeriveBinderItemTitle(const std::string& title, const std::string& synopsis,
                                  const std::string& packageFolder, const std::string& uuid) {
  // The main text lies in the same place in both layouts.
  return BinderItemFiles(packageFolder, false).Title(title, synopsis, uuid);
}

std::string BinderItemTitle(const PLLibrary::PLXmlElement& item, const std::string& packageFolder,
                            bool isScrivener2) {
  return BinderItemFiles(packageFolder, isScrivener2).ItemTitle(item);
}

// Stamps of many files, looked up by worker threads that take them a few at
// a time; the thread that waits for them takes its share too.
class BinderItemFiles::LookUps {
 public:
  // paths: the files, sorted, each once.
  explicit LookUps(std::vector<std::string> paths) : _began(FileTimeNow()), _entries(paths.size()) {
    for (std::size_t i = 0; i < paths.size(); ++i) _entries[i].path = std::move(paths[i]);
    const unsigned processors = std::thread::hardware_concurrency();
    const std::size_t workers = std::min<std::size_t>({kMostWorkers, processors > 1 ? processors - 1 : 1,
                                                       (_entries.size() + kBatch - 1) / kBatch});
    for (std::size_t i = 0; i < workers; ++i) {
      try {
        _workers.emplace_back(&LookUps::LookUpBatches, this);
      } catch (const std::exception&) {
        // The waiting thread looks up the rest.
        break;
      }
    }
  }

  ~LookUps() {
    // What is not looked up yet is not needed.
    _next.store(_entries.size());
    for (std::thread& worker : _workers) worker.join();
  }

  // Gives the path's stamp as it was looked up, once; false when this did not
  // look it up, or has given it already.
  bool Take(const std::string& path, FileStamp& stamp, bool& found, std::int64_t& began) {
    Wait();
    const auto entry = std::lower_bound(_entries.begin(), _entries.end(), path,
                                        [](const Entry& e, const std::string& p) { return e.path < p; });
    if (entry == _entries.end() || entry->path != path || entry->state == State::kNotKnown) return false;
    found = entry->state == State::kFound;
    stamp = entry->stamp;
    began = _began;
    entry->state = State::kNotKnown;
    return true;
  }

 private:
  static constexpr std::size_t kMostWorkers = 3;
  static constexpr std::size_t kBatch = 32;

  enum class State { kNotKnown, kFound, kAbsent };
  struct Entry {
    std::string path;
    State state = State::kNotKnown;
    FileStamp stamp;
  };

  void LookUpBatches() {
    std::wstring wide;
    for (;;) {
      const std::size_t first = _next.fetch_add(kBatch);
      if (first >= _entries.size()) return;
      const std::size_t end = std::min(first + kBatch, _entries.size());
      for (std::size_t i = first; i < end; ++i) {
        Entry& entry = _entries[i];
        try {
          entry.state = ReadFileStamp(entry.path, entry.stamp, wide) ? State::kFound : State::kAbsent;
        } catch (const std::exception&) {
          // Out of memory for the path: the read looks it up itself.
          entry.state = State::kNotKnown;
        }
      }
    }
  }

  void Wait() {
    if (_done) return;
    LookUpBatches();
    for (std::thread& worker : _workers) worker.join();
    _workers.clear();
    _done = true;
  }

  // Before the first look-up: a file kept from these stamps must have been
  // written a time step before it.
  const std::int64_t _began;
  std::vector<Entry> _entries;
  std::atomic<std::size_t> _next{0};
  std::vector<std::thread> _workers;
  bool _done = false;
};

BinderItemFiles::BinderItemFiles(const std::string& packageFolder, bool isScrivener2,
                                 RemoteVolumeCheck isOnRemoteVolume)
    : _packageFolder(packageFolder), _isScrivener2(isScrivener2), _isOnRemoteVolume(isOnRemoteVolume) {}

BinderItemFiles::~BinderItemFiles() = default;
BinderItemFiles::BinderItemFiles(BinderItemFiles&&) noexcept = default;
BinderItemFiles& BinderItemFiles::operator=(BinderItemFiles&&) noexcept = default;

void BinderItemFiles::LookUpSynopsesAhead(const std::vector<PLLibrary::PLXmlElement*>& items) {
  // Fewer look-ups than this cost less than starting a thread.
  constexpr std::size_t kFewest = 64;
  _lookUps.reset();
  if (OnRemoteVolume()) return;
  std::vector<std::string> paths;
  std::vector<const PLLibrary::PLXmlElement*> pending(items.begin(), items.end());
  while (!pending.empty()) {
    const PLLibrary::PLXmlElement* item = pending.back();
    pending.pop_back();
    SetSynopsisPath(_path, _packageFolder, AttributeValue(item, names::kUuid), AttributeValue(item, names::kId),
                    _isScrivener2);
    if (!_path.empty() && _files.find(_path) == _files.end()) paths.push_back(_path);
    if (const PLLibrary::PLXmlElement* children = item->FirstChildNamed(names::kChildren)) {
      ForEachChildNamed(*children, names::kBinderItem,
                        [&](const PLLibrary::PLXmlElement* child) { pending.push_back(child); });
    }
  }
  std::sort(paths.begin(), paths.end());
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
  if (paths.size() >= kFewest) _lookUps = std::make_unique<LookUps>(std::move(paths));
}

const BinderItemFiles::FileState& BinderItemFiles::Read(const std::string& path, Form form, bool mayUseKept) {
  const auto known = _files.find(path);
  if (known != _files.end()) return known->second;
  FileState state;
  std::int64_t readBegan = 0;
  FileStamp stamp;
  bool stamped = false;
  // On a share no stamp shows a change for certain: every file is read.
  if (!OnRemoteVolume() && (!_lookUps || !_lookUps->Take(path, stamp, stamped, readBegan))) {
    readBegan = FileTimeNow();
    stamped = ReadFileStamp(path, stamp, _widePath);
  }
  const bool keepable = stamped && stamp.showsChanges;
  if (keepable && mayUseKept && Kept().Find(_packageFolder, path, static_cast<int>(form), stamp, state.text)) {
    state.exists = state.readable = state.kept = true;
    return _files.emplace(path, std::move(state)).first->second;
  }
  bool ok = false;
  state.text = form == Form::kText ? g_fileSystem->ReadTextFile(path, &ok)
                                   : g_fileSystem->ReadRtfAsPlainTextCompact(path, &ok);
  state.readable = ok;
  // Most files open; only a failed open asks whether the file is there.
  state.exists = ok || g_fileSystem->Exists(path);
  if (!ok) state.text.clear();
  if (ok && keepable) {
    Kept().Keep(_packageFolder, path, static_cast<int>(form), stamp, readBegan, state.text);
  }
  return _files.emplace(path, std::move(state)).first->second;
}

bool BinderItemFiles::OnRemoteVolume() {
  if (!_onRemoteVolume) _onRemoteVolume = _isOnRemoteVolume(_packageFolder);
  return *_onRemoteVolume;
}

const std::string& BinderItemFiles::Synopsis(const std::string& uuid, const std::string& id) {
  SetSynopsisPath(_path, _packageFolder, uuid, id, _isScrivener2);
  if (_path.empty()) return NoText();
  return Read(_path, Form::kText, true).text;
}

bool BinderItemFiles::SynopsisHolds(const std::string& uuid, const std::string& id, const std::string& text) {
  SetSynopsisPath(_path, _packageFolder, uuid, id, _isScrivener2);
  return _path.empty() || Read(_path, Form::kText, true).Holds(text);
}

bool BinderItemFiles::WriteSynopsis(const std::string& uuid, const std::string& id, const std::string& text) {
  SetSynopsisPath(_path, _packageFolder, uuid, id, _isScrivener2);
  const std::string& path = _path;
  if (path.empty()) return true;
  const FileState* current = &Read(path, Form::kText, true);
  if (current->kept && current->text != text) {
    // A file is changed only after this write has read it itself.
    _files.erase(path);
    current = &Read(path, Form::kText, false);
  }
  if (current->Holds(text)) return true;
  // A synopsis held open by another program is the author's text all the
  // same: what cannot be read is not overwritten.
  if (current->exists && !current->readable) return false;
  // Until the change is known to have been made, nothing is known of the file.
  _files.erase(path);
  Kept().Forget(path);
  bool changed = false;
  if (text.empty()) {
    changed = g_fileSystem->RemoveItem(path);
  } else {
    try {
      const std::string folder = PathParent(path);
      if (!g_fileSystem->IsDirectory(folder)) g_fileSystem->CreateDirectories(folder);
    } catch (const std::exception&) {
      return false;
    }
    changed = g_fileSystem->WriteTextFile(path, text);
  }
  if (changed) _files[path] = FileState{!text.empty(), true, false, text};
  return changed;
}

namespace {

bool IsSentenceEnd(char c) { return c == '.' || c == '!' || c == '?' || c == ':'; }

}  // namespace

std::string BinderItemFiles::Title(const std::string& title, const std::string& synopsis,
                                   const std::string& uuid) {
  if (!title.empty()) return title;
  std::string source = FirstNonEmptyLine(synopsis);
  const bool sentenceCut = !source.empty();
  if (!sentenceCut) {
    SetContentPath(_path, _packageFolder, uuid);
    if (!_path.empty()) source = Read(_path, Form::kRtfFirstParagraph, true).text;
  }
  if (source.empty()) return source;

  std::string work = TruncateAtWordBreak(source);
  if (sentenceCut) work = TruncateAtSentenceBreak(work);
  if (work.size() == source.size()) return work;
  return IsSentenceEnd(source[work.size()]) ? work : work + "...";
}

std::string BinderItemFiles::ItemTitle(const PLLibrary::PLXmlElement& item) {
  const std::string& uuid = AttributeValue(&item, names::kUuid);
  return Title(ChildValue(&item, names::kTitle), Synopsis(uuid, AttributeValue(&item, names::kId)), uuid);
}
