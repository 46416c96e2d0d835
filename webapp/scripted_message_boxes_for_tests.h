// Message boxes for tests: while one of these exists, every box the program
// shows is recorded and answered from a script instead of waiting for a user.
#ifndef VX_WEBAPP_SCRIPTED_MESSAGE_BOXES_FOR_TESTS_H_
#define VX_WEBAPP_SCRIPTED_MESSAGE_BOXES_FOR_TESTS_H_

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/encoding_utilities.h"
#include "webapp/message_boxes.h"

class ScriptedMessageBoxes {
 public:
  // One box as the program asked for it; texts as UTF-8.
  struct Box {
    HWND owner;
    std::string text;
    std::string caption;
    UINT style;
  };

  // `answers` are MessageBoxW results (IDOK, IDYES ...), used in order; once
  // they run out each box answers 0, as a box that could not be shown.
  explicit ScriptedMessageBoxes(std::deque<int> answers = {})
      : m_answers(std::move(answers)),
        m_previous(vexatimeline::SetMessageBoxCall(
            [this](HWND owner, const std::wstring& text, const std::wstring& caption, UINT style) {
              m_boxes.push_back({owner, WideToUtf8(text), WideToUtf8(caption), style});
              if (m_answers.empty()) return 0;
              const int answer = m_answers.front();
              m_answers.pop_front();
              return answer;
            })) {}
  ~ScriptedMessageBoxes() { vexatimeline::SetMessageBoxCall(m_previous); }
  ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
  ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

  void AddAnswer(int answer) { m_answers.push_back(answer); }
  const std::vector<Box>& Boxes() const { return m_boxes; }

 private:
  std::deque<int> m_answers;
  std::vector<Box> m_boxes;
  vexatimeline::MessageBoxCall m_previous;
};

#endif  // VX_WEBAPP_SCRIPTED_MESSAGE_BOXES_FOR_TESTS_H_
