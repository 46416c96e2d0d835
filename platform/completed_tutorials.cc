#include "platform/completed_tutorials.h"

#include "platform/file_system_delegate.h"
#include "platform/user_preference_store.h"

std::string CompletedTutorialsFilePath() {
  return g_fileSystem->UserDataDirectory() + "/completedTutorials.json";
}

std::string ReadCompletedTutorialSteps() {
  bool ok = false;
  std::string text = g_fileSystem->ReadTextFile(CompletedTutorialsFilePath(), &ok);
  return ok ? text : std::string();
}

void AppendCompletedTutorialStep(const std::string& steps) {
  const std::string current = ReadCompletedTutorialSteps();
  g_fileSystem->WriteTextFile(CompletedTutorialsFilePath(),
                              current.empty() ? steps : current + "," + steps);
  for (const auto& observer : g_userPreferenceStore->m_tutorialObservers) observer.second();
}
