// A CefFrame without a document model: the editing commands have no page
// selection to act on, so they do nothing.

#ifndef STANDINS_CEF_SRC_FRAME_WITHOUT_EDITING_H_
#define STANDINS_CEF_SRC_FRAME_WITHOUT_EDITING_H_

#include "include/cef_frame.h"

namespace cefstandin {

class FrameWithoutEditing : public CefFrame {
 public:
  void Undo() override {}
  void Redo() override {}
  void Cut() override {}
  void Copy() override {}
  void Paste() override {}
  void Delete() override {}
  void SelectAll() override {}
};

}  // namespace cefstandin

#endif  // STANDINS_CEF_SRC_FRAME_WITHOUT_EDITING_H_
