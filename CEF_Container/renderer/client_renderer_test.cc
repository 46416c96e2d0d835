/*
 * Drives ClientRenderDelegate directly, without a browser. A RecordingFrame captures what the
 * delegate sends, and Node supplies editability. App and browser are passed as null, since the
 * shown delegate methods here never read them. The tests check three things. Only changes of
 * editability are reported. A null node counts as not editable. The router takes messages only
 * after OnWebKitInitialized, and only its own.
 */
#include "CEF_Container/renderer/client_renderer.h"

#include <gtest/gtest.h>

#include <vector>

#include "CEF_Container/browser/testing/fake_frame_for_tests.h"

namespace client {
namespace renderer {
namespace {

// A frame that keeps what is sent from it.
class RecordingFrame : public FakeFrame {
 public:
  // Targets and messages are kept in parallel vectors, so index i of each describes the same send.
  void SendProcessMessage(CefProcessId target, CefRefPtr<CefProcessMessage> message) override {
    targets.push_back(target);
    sent.push_back(message);
  }

  std::vector<CefProcessId> targets;
  std::vector<CefRefPtr<CefProcessMessage>> sent;
};

class Node : public CefDOMNode {
 public:
  explicit Node(bool editable) : editable_(editable) {}
  // IsEditable is the only node method the delegate calls.
  bool IsEditable() override { return editable_; }

 private:
  bool editable_;
  IMPLEMENT_REFCOUNTING(Node);
};

TEST(ClientRenderDelegateTest, FocusReportsOnlyChangesOfEditability) {
  CefRefPtr<ClientRenderDelegate> delegate = new ClientRenderDelegate();
  CefRefPtr<RecordingFrame> frame = new RecordingFrame();

  // Non-editable, a text field, another text field, then a button.
  for (bool editable : {false, true, true, false})
    delegate->OnFocusedNodeChanged(nullptr, nullptr, frame.get(), new Node(editable));

  // Of four focus changes only two flip editability. The ASSERT stops the test before indexing too
  // few messages.
  ASSERT_EQ(2u, frame->sent.size());
  std::vector<bool> states;
  for (size_t i = 0; i < frame->sent.size(); ++i) {
    EXPECT_EQ(PID_BROWSER, frame->targets[i]);
    EXPECT_EQ("ClientRenderer.FocusedNodeChanged", frame->sent[i]->GetName().ToString());
    CefRefPtr<CefListValue> args = frame->sent[i]->GetArgumentList();
    ASSERT_EQ(1u, args->GetSize());
    ASSERT_EQ(VTYPE_BOOL, args->GetType(0));
    states.push_back(args->GetBool(0));
  }
  EXPECT_EQ((std::vector<bool>{true, false}), states);
}

TEST(ClientRenderDelegateTest, FocusLeavingEveryNodeCountsAsNotEditable) {
  CefRefPtr<ClientRenderDelegate> delegate = new ClientRenderDelegate();
  CefRefPtr<RecordingFrame> frame = new RecordingFrame();

  delegate->OnFocusedNodeChanged(nullptr, nullptr, frame.get(), new Node(true));
  // Clearing focus after an editable node gives a second message carrying false.
  delegate->OnFocusedNodeChanged(nullptr, nullptr, frame.get(), nullptr);

  ASSERT_EQ(2u, frame->sent.size());
  EXPECT_FALSE(frame->sent[1]->GetArgumentList()->GetBool(0));
}

TEST(ClientRenderDelegateTest, TakesOnlyTheMessageRoutersOwnMessages) {
  CefRefPtr<ClientRenderDelegate> delegate = new ClientRenderDelegate();
  CefRefPtr<RecordingFrame> frame = new RecordingFrame();
  // With a router present, this message name is taken; the "unknown" name below is not.
  CefRefPtr<CefProcessMessage> router_answer = CefProcessMessage::Create("cefQueryMsg");

  // No router before WebKit is initialised.
  EXPECT_FALSE(delegate->OnProcessMessageReceived(nullptr, nullptr, frame.get(), PID_BROWSER,
                                                  router_answer));

  // Creates the router; from here on, messages reach it.
  delegate->OnWebKitInitialized(nullptr);
  EXPECT_TRUE(delegate->OnProcessMessageReceived(nullptr, nullptr, frame.get(), PID_BROWSER,
                                                 router_answer));
  EXPECT_FALSE(delegate->OnProcessMessageReceived(nullptr, nullptr, frame.get(), PID_BROWSER,
                                                  CefProcessMessage::Create("unknown")));
}

}  // namespace
}  // namespace renderer
}  // namespace client
