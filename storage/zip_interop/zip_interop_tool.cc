// Packs or unpacks a zip archive through the file-system delegate, so that
// tests on the build machine can check its archives against other tools.
//
//   zip_interop_tool zip ARCHIVE ITEM [ITEM ...]
//   zip_interop_tool unzip ARCHIVE FOLDER
//
// Exits 0 when every item succeeded, 1 when any failed, 2 on bad usage.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/encoding_utilities.h"
#include "platform/win_file_system_delegate.h"

int main() {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.push_back(WideToUtf8(wide[i]));
  LocalFree(wide);

  VXWINFileSystemDelegate delegate;
  if (args.size() >= 3 && args[0] == "zip") {
    return delegate.ZipItems(std::vector<std::string>(args.begin() + 2, args.end()), args[1])
               ? 0
               : 1;
  }
  if (args.size() == 3 && args[0] == "unzip") {
    return delegate.UnzipArchive(args[1], args[2]) ? 0 : 1;
  }
  std::fprintf(stderr, "usage: zip ARCHIVE ITEM... | unzip ARCHIVE FOLDER\n");
  return 2;
}
