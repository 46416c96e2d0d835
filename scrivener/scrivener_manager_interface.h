// What a timeline window sees of the native end of its Scrivener sync: one
// manager per project path, reading the project for the web application and
// writing the web application's representation back into it.
#ifndef VX_SCRIVENER_SCRIVENER_MANAGER_INTERFACE_H_
#define VX_SCRIVENER_SCRIVENER_MANAGER_INTERFACE_H_

#include <functional>
#include <string>

namespace vexatimeline {

class ScrivenerManagerInterface {
 public:
  virtual ~ScrivenerManagerInterface() = default;

  // The project path the manager was made for.
  virtual std::string GetProjectPath() = 0;
  // Whether the last read found a Scrivener 2 project.
  virtual bool IsScrivener2() = 0;
  // The representation as compact JSON text with a line feed at the end;
  // empty when the project cannot be read.
  virtual std::string ReadProject() = 0;
  // Writes the representation into the project once Scrivener no longer has
  // it open, closing and re-opening it in Scrivener when the user allows.
  // Blocks the calling (UI) thread until done. The id lists are
  // ","-separated. onComplete gets the reply JSON text exactly once, on every
  // path; bringToFront runs just before Scrivener is asked to re-open the
  // project; askRetry (title, text) is true for Retry, askYesNo for Yes.
  virtual void UpdateProjectWithRepresentation(const std::string& representation,
                                               const std::string& ignoredIds,
                                               const std::string& narrativeFolderId,
                                               const std::string& changedContentIds,
                                               std::function<void(const std::string&)> onComplete,
                                               std::function<void()> bringToFront,
                                               std::function<bool(const std::string&, const std::string&)> askRetry,
                                               std::function<bool(const std::string&, const std::string&)> askYesNo) = 0;
  // One line of the sync's diagnostic log.
  virtual void Log(const std::string& text) = 0;
};

}  // namespace vexatimeline

#endif  // VX_SCRIVENER_SCRIVENER_MANAGER_INTERFACE_H_
