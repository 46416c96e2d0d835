// The tutorial steps the user has completed, kept in
// "completedTutorials.json" in the per-user data folder. Despite its name the
// file is plain text: the step identifiers joined by "," (no spaces, no
// brackets, duplicates kept). A missing file means no step is completed.
// Changes tell the tutorial observers of g_userPreferenceStore.
#ifndef VX_PLATFORM_COMPLETED_TUTORIALS_H_
#define VX_PLATFORM_COMPLETED_TUTORIALS_H_

#include <string>

// Empty when the per-user folder cannot be made: nothing is kept then.
std::string CompletedTutorialsFilePath();
// The file's text; empty when it cannot be read.
std::string ReadCompletedTutorialSteps();
// Appends one identifier, or several joined by ",", writes the file and calls
// every tutorial observer in ascending order of identifier.
void AppendCompletedTutorialStep(const std::string& steps);

#endif  // VX_PLATFORM_COMPLETED_TUTORIALS_H_
