// File dialogs for tests: while one of these exists, every item dialog the
// program opens is recorded and answered from a script instead of waiting
// for a user.
#ifndef VX_WEBAPP_SCRIPTED_FILE_DIALOGS_FOR_TESTS_H_
#define VX_WEBAPP_SCRIPTED_FILE_DIALOGS_FOR_TESTS_H_

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/encoding_utilities.h"
#include "webapp/file_dialogs.h"

class ScriptedFileDialogs {
 public:
  // `answers` are the chosen paths (UTF-8, as the system would give them),
  // used in order; an empty one, or none left, is a cancelled dialog.
  explicit ScriptedFileDialogs(std::deque<std::string> answers = {})
      : m_answers(std::move(answers)),
        m_previous(vexatimeline::SetItemDialogCall(
            [this](const vexatimeline::ItemDialogRequest& request) {
              m_requests.push_back(request);
              if (m_answers.empty()) return std::wstring();
              const std::wstring answer = Utf8ToWide(m_answers.front());
              m_answers.pop_front();
              return answer;
            })) {}
  ~ScriptedFileDialogs() { vexatimeline::SetItemDialogCall(m_previous); }
  ScriptedFileDialogs(const ScriptedFileDialogs&) = delete;
  ScriptedFileDialogs& operator=(const ScriptedFileDialogs&) = delete;

  void AddAnswer(const std::string& path) { m_answers.push_back(path); }
  const std::vector<vexatimeline::ItemDialogRequest>& Requests() const { return m_requests; }

  // Whether one dialog was asked for, a save dialog offering Vexa documents
  // only.
  bool AskedForOneVexaSave() const {
    return m_requests.size() == 1 && m_requests[0].save &&
           m_requests[0].file_types ==
               std::vector<std::pair<std::wstring, std::wstring>>{{L"Vexa Timeline 3", L"*.vexa"}};
  }

 private:
  std::deque<std::string> m_answers;
  std::vector<vexatimeline::ItemDialogRequest> m_requests;
  vexatimeline::ItemDialogCall m_previous;
};

#endif  // VX_WEBAPP_SCRIPTED_FILE_DIALOGS_FOR_TESTS_H_
