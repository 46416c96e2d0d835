// The production VexaTimelineInstallLauncher.exe as VexaTimeline copies it:
// a GUI program that asks for no elevation and that loads no library from
// its own folder, which every user can write to.
#include <windows.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "launcher/testing/launcher_runs_for_tests.h"
#include "platform/file_system_delegate.h"
#include "platform/raw_files_for_tests.h"
#include "platform/text_utilities.h"
#include "storage/scratch_folder_for_tests.h"

namespace {

using ::testing::HasSubstr;

// Libraries Windows 10 loads from System32 whatever folder the program is in
// (HKLM\System\CurrentControlSet\Control\Session Manager\KnownDLLs).
const std::set<std::string> kKnownDlls = {
    "advapi32.dll", "clbcatq.dll",  "combase.dll",  "comdlg32.dll", "coml2.dll",
    "difxapi.dll",  "gdi32.dll",    "gdiplus.dll",  "imagehlp.dll", "imm32.dll",
    "kernel32.dll", "msctf.dll",    "msvcrt.dll",   "normaliz.dll", "nsi.dll",
    "ole32.dll",    "oleaut32.dll", "psapi.dll",    "rpcrt4.dll",   "sechost.dll",
    "setupapi.dll", "shcore.dll",   "shell32.dll",  "shlwapi.dll",  "user32.dll",
    "wldap32.dll",  "ws2_32.dll"};

std::string Program() { return BuildMachinePath(VX_LAUNCHER_PROGRAM); }

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return text;
}

// The PE image's headers and the names of the libraries it imports (the
// ordinary and the delay-load table), read from the file.
struct Image {
  IMAGE_NT_HEADERS64 headers = {};
  std::vector<std::string> imports;
};

Image ReadImage(const std::string& bytes) {
  Image image;
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(bytes.data());
  std::memcpy(&image.headers, bytes.data() + dos->e_lfanew, sizeof image.headers);
  const auto* sections = reinterpret_cast<const IMAGE_SECTION_HEADER*>(
      bytes.data() + dos->e_lfanew + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) +
      image.headers.FileHeader.SizeOfOptionalHeader);
  auto offset = [&](DWORD rva) -> std::size_t {
    for (WORD i = 0; i < image.headers.FileHeader.NumberOfSections; ++i) {
      const IMAGE_SECTION_HEADER& s = sections[i];
      if (rva >= s.VirtualAddress && rva < s.VirtualAddress + s.Misc.VirtualSize) {
        return rva - s.VirtualAddress + s.PointerToRawData;
      }
    }
    return 0;
  };
  const IMAGE_DATA_DIRECTORY& imports =
      image.headers.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  for (auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(
           bytes.data() + offset(imports.VirtualAddress));
       imports.VirtualAddress != 0 && entry->Name != 0; ++entry) {
    image.imports.push_back(bytes.data() + offset(entry->Name));
  }
  const IMAGE_DATA_DIRECTORY& delayed =
      image.headers.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT];
  for (auto* entry = reinterpret_cast<const IMAGE_DELAYLOAD_DESCRIPTOR*>(
           bytes.data() + offset(delayed.VirtualAddress));
       delayed.VirtualAddress != 0 && entry->DllNameRVA != 0; ++entry) {
    image.imports.push_back(bytes.data() + offset(entry->DllNameRVA));
  }
  return image;
}

TEST(LauncherProgramTest, GuiProgramImportingOnlyKnownDlls) {
  const Image image = ReadImage(ReadRawFile(VX_LAUNCHER_PROGRAM));
  EXPECT_EQ(image.headers.Signature, static_cast<DWORD>(IMAGE_NT_SIGNATURE));
  EXPECT_EQ(image.headers.OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
  ASSERT_FALSE(image.imports.empty());
  for (const std::string& library : image.imports) {
    EXPECT_EQ(kKnownDlls.count(Lower(library)), 1u) << library << " is no known DLL";
  }
}

TEST(LauncherProgramTest, ManifestAsksForNoElevationAndNamesTheSystems) {
  const HMODULE module = LoadLibraryExW(Utf8ToWide(Program()).c_str(), nullptr,
                                        LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(module, nullptr);
  const HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_NE(resource, nullptr);
  const std::string manifest(static_cast<const char*>(LockResource(LoadResource(module, resource))),
                             SizeofResource(module, resource));
  FreeLibrary(module);
  EXPECT_THAT(manifest, HasSubstr("<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"));
  EXPECT_THAT(manifest, HasSubstr("<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"));
}

// Wine prefers its own version.dll and crypt32.dll to a file beside the
// program unless told otherwise; told so, a static import takes the planted
// file (the control program shows it). The launcher imports neither and
// loads version.dll from System32. Wine's own user32 (unlike Windows') does
// import version.dll, so the planted one is in the launcher's process too:
// the launcher must still read versions through System32's.
TEST(LauncherProgramTest, LibrariesPlantedBesideItAreNotLoaded) {
  ScratchFolder folder;
  const std::string autoUpdate = folder / "AutoUpdate";
  g_fileSystem->CreateDirectories(autoUpdate);
  for (const char* library : {"version.dll", "crypt32.dll"}) {
    ASSERT_TRUE(g_fileSystem->CopyFile(LauncherTool(std::string("planted/") + library),
                                       autoUpdate + "/" + library));
  }
  ASSERT_TRUE(g_fileSystem->CopyFile(Program(), autoUpdate + "/VexaTimelineInstallLauncher.exe"));
  ASSERT_TRUE(g_fileSystem->CopyFile(LauncherTool("static-importer.exe"),
                                     autoUpdate + "/static-importer.exe"));
  // An installed program whose version the user role reads through version.dll.
  const std::string installed = folder / "Vexa Timeline";
  g_fileSystem->CreateDirectories(installed);
  ASSERT_TRUE(g_fileSystem->CopyFile(LauncherTool("VexaTimeline-3.3.8.exe"),
                                     installed + "/VexaTimeline.exe"));
  // The program's own machine-wide folder: this test runs alone.
  const std::string handOver = g_fileSystem->SharedDataPath("AutoUpdate") + "/install.json";
  WriteRawFile(handOver, "{\"install\":{\"prefix\":\"" + installed + "\"},\"version\":\"3.3.8\"}");
  const std::string log = g_fileSystem->SharedDataPath("Logs") + "/installer.log";
  const std::size_t logStart = ReadRawFile(log).size();

  // The test runs with WINEDLLOVERRIDES=version,crypt32=n,b: Wine takes it
  // from the Unix environment only, as the process starts.
  auto loaded = [&] { return g_fileSystem->ListDirectoryMatching(autoUpdate, "*.loaded", false); };
  DWORD exitCode = 1;
  RunProgram(autoUpdate + "/static-importer.exe", "", &exitCode);
  EXPECT_EQ(loaded().size(), 2u) << "control: a static import loads both";
  for (const std::string& marker : loaded()) g_fileSystem->RemoveItem(autoUpdate + "/" + marker);

  RunProgram(autoUpdate + "/VexaTimelineInstallLauncher.exe",
             "-installAndLaunch -prefix " + QuotedCommandLineArgument(BuildMachinePath(installed)),
             &exitCode);
  EXPECT_EQ(exitCode, 0u);
  EXPECT_THAT(loaded(), ::testing::Not(::testing::Contains(::testing::StrCaseEq("crypt32.dll.loaded"))));
  // It did read the version, through System32's library, not the planted one.
  EXPECT_THAT(ReadRawFile(log).substr(logStart),
              HasSubstr("Install Launcher [")) << "the launcher ran";
  EXPECT_THAT(ReadRawFile(log).substr(logStart),
              HasSubstr("RunInstallAndLaunch(): Existing Version: 3.3.8"));
  EXPECT_FALSE(g_fileSystem->Exists(handOver));
}

}  // namespace
