// Measures reading a Scrivener project of 5,000 binder items (nested folders,
// keywords, labels, statuses, custom metadata values and a synopsis per text)
// into the sync representation text, and writing a representation back. Each
// read is set against tinyxml2 parsing the same binder file text in the same
// run, so the cost of the model and of the representation shows apart from
// XML parsing, and the run without item files shows apart the cost of the
// file system. Each write follows a read of the project, as in a sync, and
// is set against tinyxml2 parsing and printing that text, the least any
// rewrite of the file must do, and against the file writes every write
// makes: the copy of the binder file to its back-up and the atomic
// replacement of the binder file.

#include <windows.h>

#include <tinyxml2.h>

#include <cstdio>
#include <string>

#include "bench/benchmark_support.h"
#include "platform/file_replace.h"
#include "platform/file_system_delegate.h"
#include "platform/json_text.h"
#include "scrivener/project_representation.h"
#include "scrivener/project_writer.h"

namespace {

const int kChapters = 40;
const int kGroupsPerChapter = 4;
const int kTextsPerGroup = 30;
const int kKeywords = 60;
// Short measurements are repeated until they take at least this long.
const double kMinimumSeconds = 1.0;

std::string Uuid(int n) {
  char text[40];
  std::snprintf(text, sizeof text, "%08X-0000-4000-8000-%012X", n, n * 7919);
  return text;
}

std::string Synopsis(int n) {
  return "Scene " + std::to_string(n) + " opens on the harbour. Two ships, " + std::to_string(n % 13) +
         " sailors and a storm that nobody expected.\nSecond line of the synopsis.";
}

struct GeneratedProject {
  std::string binderText;
  int items = 0;
  int synopses = 0;
};

std::string TextItem(int n) {
  std::string item = "<BinderItem UUID=\"" + Uuid(n) + "\" Type=\"Text\" Created=\"2024-01-01 09:00:00 +0000\">";
  // Every third text has no title: it comes from the synopsis.
  if (n % 3 != 0) item += "<Title>Scene " + std::to_string(n) + "</Title>";
  item += "<MetaData><LabelID>" + std::to_string(n % 4) + "</LabelID><StatusID>" + std::to_string(n % 3) +
          "</StatusID><CustomMetaData>"
          "<MetaDataItem><FieldID>pov</FieldID><Value>Anna</Value></MetaDataItem>"
          "<MetaDataItem><FieldID>mood</FieldID><Value>" + std::to_string(n % 3) + "</Value></MetaDataItem>"
          "<MetaDataItem><FieldID>when</FieldID><Value>2024-05-01 08:00:00 +0000</Value></MetaDataItem>"
          "</CustomMetaData><IncludeInCompile>Yes</IncludeInCompile></MetaData>"
          "<Keywords><KeywordID>" + std::to_string(n % kKeywords) + "</KeywordID><KeywordID>" +
          std::to_string((n * 7) % kKeywords) + "</KeywordID></Keywords></BinderItem>\n";
  return item;
}

GeneratedProject GenerateProject() {
  GeneratedProject project;
  std::string binder = "<BinderItem UUID=\"" + Uuid(0) + "\" Type=\"DraftFolder\"><Title>Draft</Title><Children>\n";
  int n = 1;
  for (int chapter = 0; chapter < kChapters; ++chapter) {
    binder += "<BinderItem UUID=\"" + Uuid(n++) + "\" Type=\"Folder\"><Title>Chapter " +
              std::to_string(chapter + 1) + "</Title><Children>\n";
    for (int group = 0; group < kGroupsPerChapter; ++group) {
      binder += "<BinderItem UUID=\"" + Uuid(n++) + "\" Type=\"Folder\"><Title>Part " +
                std::to_string(group + 1) + "</Title><Children>\n";
      for (int text = 0; text < kTextsPerGroup; ++text) binder += TextItem(n++);
      binder += "</Children></BinderItem>\n";
    }
    binder += "</Children></BinderItem>\n";
  }
  binder += "</Children></BinderItem>\n";
  binder += "<BinderItem UUID=\"" + Uuid(n++) + "\" Type=\"TrashFolder\"><Title>Trash</Title></BinderItem>\n";
  project.items = n;

  std::string keywords;
  for (int k = 0; k < kKeywords; ++k) {
    keywords += "<Keyword ID=\"" + std::to_string(k) + "\"><Title>Keyword " + std::to_string(k) +
                "</Title><Color>0.5 0.5 0.5</Color></Keyword>\n";
  }
  project.binderText =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ScrivenerProject Version=\"2.0\">\n<Binder>\n" + binder +
      "</Binder>\n"
      "<LabelSettings><Title>Label</Title><Labels><Label ID=\"-1\">No Label</Label>"
      "<Label ID=\"0\" Color=\"1 0 0\">Red</Label><Label ID=\"1\" Color=\"0 1 0\">Green</Label>"
      "<Label ID=\"2\" Color=\"0 0 1\">Blue</Label><Label ID=\"3\">Grey</Label></Labels></LabelSettings>\n"
      "<StatusSettings><Title>Status</Title><StatusItems><Status ID=\"-1\">No Status</Status>"
      "<Status ID=\"0\">To Do</Status><Status ID=\"1\">First Draft</Status><Status ID=\"2\">Done</Status>"
      "</StatusItems></StatusSettings>\n"
      "<CustomMetaDataSettings>"
      "<MetaDataField Type=\"Text\" ID=\"pov\"><Title>POV</Title></MetaDataField>"
      "<MetaDataField Type=\"List\" ID=\"mood\"><Title>Mood</Title><ListOptions><Option ID=\"0\">Happy</Option>"
      "<Option ID=\"1\">Sad</Option></ListOptions></MetaDataField>"
      "<MetaDataField Type=\"Date\" ID=\"when\" Absolute=\"Yes\"><Title>When</Title></MetaDataField>"
      "</CustomMetaDataSettings>\n<Keywords>\n" + keywords + "</Keywords>\n</ScrivenerProject>\n";
  return project;
}

// Writes the package; with item files, a synopsis for every text.
bool WritePackage(const std::string& package, const GeneratedProject& project, bool withItemFiles,
                  int* synopses) {
  g_fileSystem->CreateDirectories(package);
  if (!g_fileSystem->WriteTextFile(package + "/Bench.scrivx", project.binderText)) return false;
  *synopses = 0;
  if (!withItemFiles) return true;
  for (int n = 1; n < project.items; ++n) {
    const std::string folder = package + "/Files/Data/" + Uuid(n);
    g_fileSystem->CreateDirectories(folder);
    if (!g_fileSystem->WriteTextFile(folder + "/synopsis.txt", Synopsis(n))) return false;
    ++*synopses;
  }
  return true;
}

// The representation with every other text left out of the tree: those
// items go to the Trash.
std::string WithHalfTheTextsDropped(const std::string& text) {
  Json::Value representation;
  ParseJsonText(text, &representation);
  Json::Value& sac = representation["documentSac"];
  for (const std::string& id : sac.getMemberNames()) {
    Json::Value& children = sac[id]["children"];
    Json::Value kept(Json::arrayValue);
    for (Json::ArrayIndex i = 0; i < children.size(); ++i) {
      const std::string child = children[i].asString();
      if (representation["documents"][child]["type"].asString() != "Text" || i % 2 == 0) kept.append(child);
    }
    children = kept;
  }
  return CompactJsonText(representation);
}

// Mean seconds of one read. Before each (untimed) the binder file is written
// again with a text other than the last one's, differing in white space after
// the root element only, so that each read is that of a changed project and
// parses the file.
double MeanReadSeconds(const std::string& package, const std::string& binderText, std::string* text) {
  bool isScrivener2 = false;
  return MeanSeconds(
      kMinimumSeconds,
      [&](int run) {
        g_fileSystem->WriteTextFile(package + "/Bench.scrivx", run % 2 == 0 ? binderText : binderText + "\n");
      },
      [&] { *text = ReadProjectRepresentationText(package, isScrivener2); });
}

// Mean seconds of one write. Before each (untimed) the binder file is put
// back and the project is read, as a sync reads it for its hash before it
// writes.
double MeanWriteSeconds(const std::string& package, const std::string& binderText,
                        const std::string& representation, bool* ok) {
  int runs = 0;
  double total = 0;
  while (total < kMinimumSeconds || runs == 0) {
    g_fileSystem->WriteTextFile(package + "/Bench.scrivx", binderText);
    bool isScrivener2 = false;
    *ok = !ReadProjectRepresentationText(package, isScrivener2).empty() && *ok;
    std::string reply;
    total += Seconds([&] { reply = WriteProjectRepresentation(package, representation, "", Uuid(0), ""); });
    *ok = *ok && reply.find("\"success\":true") != std::string::npos;
    ++runs;
  }
  return total / runs;
}

int MeasureWrites(const std::string& package, const GeneratedProject& project, const std::string& read) {
  const double printSeconds = MeanSeconds(kMinimumSeconds, [&] {
    tinyxml2::XMLDocument document;
    document.Parse(project.binderText.data(), project.binderText.size());
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
  });
  bool ok = true;
  // The file writes alone, as a write makes them: the copy to the back-up and
  // the new text put in place of the binder file.
  const std::string binderFile = package + "/Bench.scrivx";
  const double fileWrites = MeanSeconds(kMinimumSeconds, [&] {
    ok = ReplaceFileWithCopy(binderFile, package + "/Files/binder.autosave") && ok;
    ok = g_fileSystem->WriteTextFile(binderFile, project.binderText) && ok;
  });
  std::printf("\ntinyxml2 parse and print of the binder file text %.2f ms\n", printSeconds * 1e3);
  const double unchanged = MeanWriteSeconds(package, project.binderText, read, &ok);
  const double halfTrashed = MeanWriteSeconds(package, project.binderText, WithHalfTheTextsDropped(read), &ok);
  if (!ok) {
    std::printf("writing the project failed\n");
    return 1;
  }
  // Each write's time beyond its file writes, as a multiple of tinyxml2's.
  const auto report = [&](const char* what, double seconds) {
    std::printf("%-34s %8.2f ms   %7.1f x tinyxml2 parse and print   %5.1f x beyond the file writes\n", what,
                seconds * 1e3, seconds / printSeconds, (seconds - fileWrites) / printSeconds);
  };
  std::printf("%-34s %8.2f ms   %7.1f x tinyxml2 parse and print\n", "file writes (back-up and replace)",
              fileWrites * 1e3, fileWrites / printSeconds);
  report("write back unchanged", unchanged);
  report("write with half the texts trashed", halfTrashed);
  return 0;
}

int Run(const std::string& folder) {
  const GeneratedProject project = GenerateProject();
  const double parseSeconds = MeanSeconds(kMinimumSeconds, [&] {
    tinyxml2::XMLDocument document;
    document.Parse(project.binderText.data(), project.binderText.size());
  });
  std::printf("Project: %d binder items, binder file %.1f kB; tinyxml2 parse of its text %.2f ms\n\n",
              project.items, project.binderText.size() / 1e3, parseSeconds * 1e3);

  for (const bool withItemFiles : {false, true}) {
    const std::string package = folder + (withItemFiles ? "/WithFiles.scriv" : "/Bare.scriv");
    int synopses = 0;
    if (!WritePackage(package, project, withItemFiles, &synopses)) {
      std::printf("writing the project failed\n");
      return 1;
    }
    std::string text;
    const double readSeconds = MeanReadSeconds(package, project.binderText, &text);
    if (text.empty()) {
      std::printf("reading the project failed\n");
      return 1;
    }
    std::printf("%-34s %8.2f ms   %7.1f x tinyxml2 parse   (%d synopses, %.1f kB of JSON)\n",
                withItemFiles ? "representation with item files" : "representation without item files",
                readSeconds * 1e3, readSeconds / parseSeconds, synopses, text.size() / 1e3);
    if (withItemFiles) return MeasureWrites(package, project, text);
  }
  return 0;
}

}  // namespace

int main() { return RunInTemporaryFolder("vx-scrivener-benchmark", Run); }
