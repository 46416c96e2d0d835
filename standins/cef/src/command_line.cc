/*
 * Parses, stores and rebuilds a Chromium-style command line. InitFromArgv and InitFromString both
 * reduce their input to a word list, and InitFromWords splits that list into program, switches and
 * arguments. Words reassembles program, wrappers, switches and arguments for GetArgv and
 * GetCommandLineString. Each object has one mutex that every public method takes; Words takes it
 * itself, so no caller may already hold it. A process-wide instance is built lazily from the
 * process's own command line.
 */
#include "include/cef_command_line.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <mutex>
#include <utility>

#include "standins/cef/src/utf.h"

namespace {

// Folds only ASCII A to Z, so switch names match without regard to case while every other
// character compares exactly.
std::wstring Lower(std::wstring s) {
  for (auto& c : s) {
    if (c >= L'A' && c <= L'Z')
      c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  return s;
}

// The length of a switch prefix at the start of `arg` (0 when none).
size_t SwitchPrefixLength(const std::wstring& arg) {
  // "--" is tested first so that "--x" gives 2, not 1; a lone "-" or "/" still returns its own
  // length, which InitFromWords then treats as an argument.
  if (arg.compare(0, 2, L"--") == 0)
    return 2;
  if (!arg.empty() && (arg[0] == L'-' || arg[0] == L'/'))
    return 1;
  return 0;
}

// Quotes an argument the way CommandLineToArgvW reads it back.
std::wstring Quote(const std::wstring& arg) {
  // A non-empty argument with no space, tab or quote passes unchanged, while an empty one becomes
  // "" so that it survives as a word.
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos)
    return arg;
  std::wstring out = L"\"";
  size_t backslashes = 0;
  // Backslashes are counted rather than copied until the next character shows whether they precede
  // a quote. Before a quote each one is doubled and one more escapes the quote, so two backslashes
  // followed by a quote become five backslashes and the quote.
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"')
      out.append(backslashes * 2 + 1, L'\\');
    else
      out.append(backslashes, L'\\');
    backslashes = 0;
    out.push_back(c);
  }
  // Trailing backslashes are doubled because the closing quote follows them; otherwise the last
  // one would escape that quote.
  out.append(backslashes * 2, L'\\');
  out.push_back(L'"');
  return out;
}

class CommandLineImpl : public CefCommandLine {
 public:
  bool IsValid() override { return true; }
  bool IsReadOnly() override { return false; }
  // The copy is filled under this object's lock and gets its own fresh mutex.
  CefRefPtr<CefCommandLine> Copy() override {
    std::lock_guard<std::mutex> lock(mutex_);
    CefRefPtr<CommandLineImpl> copy = new CommandLineImpl();
    copy->program_ = program_;
    copy->switches_ = switches_;
    copy->arguments_ = arguments_;
    copy->wrappers_ = wrappers_;
    return copy.get();
  }

  void InitFromArgv(int argc, const char* const* argv) override {
    std::vector<std::wstring> words;
    for (int i = 0; i < argc; ++i)
      words.push_back(cefstandin::Utf8ToWide(argv[i] ? argv[i] : ""));
    InitFromWords(words);
  }

  void InitFromString(const CefString& command_line) override {
    std::wstring text = command_line.ToWString();
    std::vector<std::wstring> words;
    // Blank text is never handed to CommandLineToArgvW, which answers an empty string with the
    // running executable's path. Here blank text yields no words and so clears everything.
    if (text.find_first_not_of(L" \t") != std::wstring::npos) {
      int count = 0;
      LPWSTR* argv = CommandLineToArgvW(text.c_str(), &count);
      if (argv) {
        for (int i = 0; i < count; ++i)
          words.push_back(argv[i]);
        LocalFree(argv);
      }
    }
    InitFromWords(words);
  }

  // Unlike InitFromWords, this keeps program_, so GetProgram still answers after a reset.
  void Reset() override {
    std::lock_guard<std::mutex> lock(mutex_);
    switches_.clear();
    arguments_.clear();
    wrappers_.clear();
  }

  void GetArgv(std::vector<CefString>& argv) override {
    for (const auto& word : Words())
      argv.push_back(word);
  }

  // Each word is passed through Quote and joined by single spaces, so InitFromString reads back
  // the same words.
  CefString GetCommandLineString() override {
    std::wstring text;
    for (const auto& word : Words()) {
      if (!text.empty())
        text.push_back(L' ');
      text += Quote(word);
    }
    return text;
  }

  CefString GetProgram() override {
    std::lock_guard<std::mutex> lock(mutex_);
    return program_;
  }
  void SetProgram(const CefString& program) override {
    std::lock_guard<std::mutex> lock(mutex_);
    program_ = program.ToWString();
  }

  bool HasSwitches() override {
    std::lock_guard<std::mutex> lock(mutex_);
    return !switches_.empty();
  }
  bool HasSwitch(const CefString& name) override {
    std::lock_guard<std::mutex> lock(mutex_);
    return Find(name) != switches_.end();
  }
  CefString GetSwitchValue(const CefString& name) override {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = Find(name);
    return it == switches_.end() ? CefString() : CefString(it->second);
  }
  void GetSwitches(SwitchMap& switches) override {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& entry : switches_)
      switches[entry.first] = entry.second;
  }
  void AppendSwitch(const CefString& name) override { AppendSwitchWithValue(name, CefString()); }
  void AppendSwitchWithValue(const CefString& name, const CefString& value) override {
    std::lock_guard<std::mutex> lock(mutex_);
    // Names are lowercased on the way in, to match Find. An empty value makes a bare switch, which
    // Words writes without "=".
    SetSwitch(Lower(name.ToWString()), value.ToWString());
  }

  bool HasArguments() override {
    std::lock_guard<std::mutex> lock(mutex_);
    return !arguments_.empty();
  }
  void GetArguments(ArgumentList& arguments) override {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& arg : arguments_)
      arguments.push_back(arg);
  }
  void AppendArgument(const CefString& argument) override {
    std::lock_guard<std::mutex> lock(mutex_);
    arguments_.push_back(argument.ToWString());
  }
  void PrependWrapper(const CefString& wrapper) override {
    std::lock_guard<std::mutex> lock(mutex_);
    int count = 0;
    std::wstring text = wrapper.ToWString();
    if (text.empty())
      return;
    LPWSTR* argv = CommandLineToArgvW(text.c_str(), &count);
    std::vector<std::wstring> words;
    for (int i = 0; argv && i < count; ++i)
      words.push_back(argv[i]);
    if (argv)
      LocalFree(argv);
    // The new wrapper's words come first, then the old program, then any earlier wrappers, and the
    // first word becomes the program. For program app.exe and wrapper "gdb --args", the program
    // becomes gdb and wrappers_ becomes --args, app.exe.
    words.push_back(program_);
    words.insert(words.end(), wrappers_.begin(), wrappers_.end());
    program_ = words.front();
    wrappers_.assign(words.begin() + 1, words.end());
  }

 private:
  typedef std::vector<std::pair<std::wstring, std::wstring>> Switches;

  // Every field, program_ included, is cleared first, so empty input leaves an empty line.
  void InitFromWords(const std::vector<std::wstring>& words) {
    std::lock_guard<std::mutex> lock(mutex_);
    program_.clear();
    switches_.clear();
    arguments_.clear();
    wrappers_.clear();
    if (words.empty())
      return;
    program_ = words[0];
    bool switches_done = false;
    for (size_t i = 1; i < words.size(); ++i) {
      const std::wstring& word = words[i];
      // Only the first "--" ends switch parsing, and it is dropped; later ones are kept as
      // arguments.
      if (!switches_done && word == L"--") {
        switches_done = true;
        continue;
      }
      size_t prefix = switches_done ? 0 : SwitchPrefixLength(word);
      if (prefix == 0 || prefix == word.size()) {
        arguments_.push_back(word);
        continue;
      }
      std::wstring body = word.substr(prefix);
      // Only the first "=" splits, so --eq=x=y gives the name eq and the value x=y. The name is
      // lowercased and the value keeps its case.
      size_t eq = body.find(L'=');
      if (eq == std::wstring::npos)
        SetSwitch(Lower(body), std::wstring());
      else
        SetSwitch(Lower(body.substr(0, eq)), body.substr(eq + 1));
    }
  }

  // A repeated name keeps its first position but takes the later value, so --a=1 --a=2 leaves one
  // entry, a=2.
  void SetSwitch(const std::wstring& name, const std::wstring& value) {
    auto it = std::find_if(switches_.begin(), switches_.end(),
                           [&](const auto& entry) { return entry.first == name; });
    if (it != switches_.end())
      it->second = value;
    else
      switches_.emplace_back(name, value);
  }

  Switches::iterator Find(const CefString& name) {
    std::wstring key = Lower(name.ToWString());
    return std::find_if(switches_.begin(), switches_.end(),
                        [&](const auto& entry) { return entry.first == key; });
  }

  std::vector<std::wstring> Words() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::wstring> words;
    // A line with nothing set gives no words rather than one empty program word; wrappers alone do
    // not count.
    if (program_.empty() && switches_.empty() && arguments_.empty())
      return words;
    words.push_back(program_);
    words.insert(words.end(), wrappers_.begin(), wrappers_.end());
    for (const auto& entry : switches_)
      words.push_back(L"--" + entry.first +
                      (entry.second.empty() ? L"" : L"=" + entry.second));
    // If any argument starts with -, -- or /, a "--" is written before all the arguments so they
    // do not parse back as switches; this is how -minus survives a round trip.
    bool needs_terminator = std::any_of(arguments_.begin(), arguments_.end(),
        [](const std::wstring& arg) { return SwitchPrefixLength(arg) > 0; });
    if (needs_terminator) {
      words.push_back(L"--");
    }
    {
      words.insert(words.end(), arguments_.begin(), arguments_.end());
    }
    return words;
  }

  std::mutex mutex_;
  std::wstring program_;
  Switches switches_;  // in order of first appearance
  std::vector<std::wstring> arguments_;
  std::vector<std::wstring> wrappers_;
  IMPLEMENT_REFCOUNTING(CommandLineImpl);
};

std::mutex g_global_mutex;
CefRefPtr<CefCommandLine> g_global;

}  // namespace

CefRefPtr<CefCommandLine> CefCommandLine::CreateCommandLine() {
  return new CommandLineImpl();
}

CefRefPtr<CefCommandLine> CefCommandLine::GetGlobalCommandLine() {
  std::lock_guard<std::mutex> lock(g_global_mutex);
  // The object is created and parsed once under g_global_mutex, and every later call returns that
  // same object.
  if (!g_global) {
    g_global = new CommandLineImpl();
    g_global->InitFromString(GetCommandLineW());
  }
  return g_global;
}
