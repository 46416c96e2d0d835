/*
 * Keeps the completed tutorial steps as one comma-joined text in the per-user data folder, read
 * and written through g_fileSystem; each append reads the whole text back, rewrites the file and
 * then notifies every tutorial observer.
 */
#include "platform/completed_tutorials.h"

#include "platform/file_system_delegate.h"
#include "platform/program_folders.h"
#include "platform/user_preference_store.h"

std::string CompletedTutorialsFilePath() {
  const std::string folder = UserDataDirectoryOrEmpty();
  return folder.empty() ? std::string() : folder + "/completedTutorials.json";
}

std::string ReadCompletedTutorialSteps() {
  const std::string path = CompletedTutorialsFilePath();
  if (path.empty()) return std::string();
  bool ok = false;
  std::string text = g_fileSystem->ReadTextFile(path, &ok);
  return ok ? text : std::string();
}

void AppendCompletedTutorialStep(const std::string& steps) {
  const std::string path = CompletedTutorialsFilePath();
  const std::string current = ReadCompletedTutorialSteps();
  if (!path.empty()) g_fileSystem->WriteTextFile(path, current.empty() ? steps : current + "," + steps);
  // Observers run even when no folder exists and nothing was written.
  for (const auto& observer : g_userPreferenceStore->m_tutorialObservers) observer.second();
}
