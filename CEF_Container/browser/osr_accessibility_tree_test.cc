/*
 * Exercises OsrAccessibilityTree, OsrAccessibilityNode and CefIAccessible against one test browser
 * whose host window serves as the off-screen window. Forests are built from JSON through
 * CefParseJSON, mostly from kForest plus kChildTree, then further tree and location changes are
 * applied. The tests check lookups, roots, focus events caught by a WinEvent hook, geometry,
 * removal with detaching of held objects, and the MSAA answers, including calls from another COM
 * apartment. Every test in the suite shares the browser created in SetUpTestSuite.
 */
#include "CEF_Container/browser/osr_accessibility_tree.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <oleacc.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CEF_Container/browser/cef_iaccessible.h"
#include "CEF_Container/browser/osr_accessibility_node.h"
#include "CEF_Container/browser/testing/shell_test_doubles.h"
#include "include/cef_browser_host.h"
#include "include/cef_parser.h"
#include "standins/cef/testing/cef_test_runtime.h"
#include "standins/cef/testing/test_browser.h"
#include "standins/cef/testing/windowless_test_hooks.h"

namespace client {
namespace {

// Initialising a namespace-scope constant runs the install during static initialisation, before
// any test starts.
const bool kRuntime = InstallShellTestRuntime();

CefRefPtr<CefValue> Json(const std::string& text) {
  // A parse failure is reported with its text, and the null result is still passed on, which the
  // code under test must tolerate.
  CefRefPtr<CefValue> value = CefParseJSON(text, JSON_PARSER_RFC);
  EXPECT_TRUE(value) << text;
  return value;
}

// A tree change for tree 1 whose single update is `update`.
CefRefPtr<CefValue> Update(const std::string& update, const std::string& tree = "1") {
  // The tree id is spliced in as raw JSON, so passing "\"7\"" makes it a string id.
  return Json("{\"ax_tree_id\": " + tree + ", \"updates\": [" + update + "]}");
}

// Tree 1 is the root tree: root 1 with children 2 and 3, 2 with child 4;
// node 3 hosts tree 2 (root 10 with child 11). Focus on (1, 4).
const char kForest[] = R"({"ax_tree_id": 1, "updates": [{
  "has_tree_data": true, "tree_data": {"focused_tree_id": 1, "focus_id": 4},
  "nodes": [
    {"id": 1, "role": "webView", "child_ids": [2, 3],
     "location": {"x": 0, "y": 0, "width": 200, "height": 100}},
    {"id": 2, "role": "button", "child_ids": [4], "offset_container_id": 1,
     "location": {"x": 10, "y": 20, "width": 31, "height": 11},
     "attributes": {"name": "OK", "value": "v", "description": "d"}},
    {"id": 3, "child_ids": [], "offset_container_id": 1,
     "location": {"x": 50, "y": 60, "width": 40, "height": 30},
     "attributes": {"childTreeId": 2, "scrollX": 5, "scrollY": 6}},
    {"id": 4, "role": "staticText", "offset_container_id": 2,
     "location": {"x": 1, "y": 2, "width": 3, "height": 4}}],
  "root_id": 1}]})";

// The tree id is given as a string to go through ValueToInt. Because its tree data names parent
// tree 1, tree 2 never becomes the root tree.
const char kChildTree[] = R"({"ax_tree_id": "2", "updates": [{
  "has_tree_data": true, "tree_data": {"parent_tree_id": 1},
  "nodes": [{"id": 10, "child_ids": [11], "location": {"x": 7, "y": 8, "width": 9, "height": 9}},
            {"id": 11, "offset_container_id": 10,
             "location": {"x": 1, "y": 1, "width": 2, "height": 2}}],
  "root_id": 10}]})";

// The EVENT_OBJECT_FOCUS events raised for one window, as node ids.
class FocusEvents {
 public:
  // window_ and events_ are static because the hook callback is a plain function, so only one
  // FocusEvents may exist at a time. Out-of-context events reach this thread through its message
  // loop, which is why Take pumps with RunUntil.
  explicit FocusEvents(HWND window) {
    window_ = window;
    events_.clear();
    hook_ = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, &FocusEvents::OnEvent,
                            0, 0, WINEVENT_OUTOFCONTEXT);
  }
  ~FocusEvents() { UnhookWinEvent(hook_); }

  // Raises a marker event and returns every event before it.
  std::vector<LONG> Take() {
    // Events for one window arrive in order, so once the marker is last, every earlier event has
    // been delivered.
    NotifyWinEvent(EVENT_OBJECT_FOCUS, window_, OBJID_CLIENT, kMarker);
    EXPECT_TRUE(cefstandin::RunUntil(
        [] { return !events_.empty() && events_.back() == kMarker; }, 5000));
    // Copies all but the last element, the marker.
    std::vector<LONG> taken(events_.begin(), events_.end() - (events_.empty() ? 0 : 1));
    events_.clear();
    return taken;
  }

  bool installed() const { return hook_ != nullptr; }

 private:
  static constexpr LONG kMarker = 0x7fff0000;
  static void CALLBACK OnEvent(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD,
                               DWORD) {
    // Only events from the client object of the watched window count; the child id is the node id
    // that NotifyEvent passes.
    if (window == window_ && object == OBJID_CLIENT) events_.push_back(child);
  }
  static HWND window_;
  static std::vector<LONG> events_;
  HWINEVENTHOOK hook_;
};
HWND FocusEvents::window_ = nullptr;
std::vector<LONG> FocusEvents::events_;

class OsrAccessibilityTest : public ::testing::Test {
 protected:
  // One 300 by 200 browser is shared by every test in the suite.
  static void SetUpTestSuite() { browser_ = new cefstandin::TestBrowser(300, 200); }
  static void TearDownTestSuite() {
    delete browser_;
    browser_ = nullptr;
  }

  // A test stops at once when the browser could not be made.
  void SetUp() override { ASSERT_TRUE(browser()); }

  static CefRefPtr<CefBrowser> browser() { return browser_->browser(); }
  static HWND window() { return browser()->GetHost()->GetWindowHandle(); }

  // kForest names the focus (1, 4) in its tree data before its nodes exist, so building the forest
  // raises no focus event.
  std::unique_ptr<OsrAccessibilityTree> Forest() {
    auto tree = std::make_unique<OsrAccessibilityTree>(Json(kForest), browser());
    tree->ApplyTreeChange(Json(kChildTree));
    return tree;
  }

  static cefstandin::TestBrowser* browser_;
};
cefstandin::TestBrowser* OsrAccessibilityTest::browser_ = nullptr;

TEST_F(OsrAccessibilityTest, BuildsTheForestFromTreeChanges) {
  auto tree = Forest();
  ASSERT_TRUE(tree->RootNode());
  EXPECT_EQ(1, tree->RootNode()->node_id());
  EXPECT_EQ(1, tree->root_tree_id());
  EXPECT_EQ(4, tree->FindFocusedNode()->node_id());
  OsrAccessibilityNode* host = tree->FindNode(1, 3);
  // Node 3 has an empty child list, so its one child is tree 2's root.
  ASSERT_EQ(1, host->ChildCount());
  EXPECT_EQ(tree->FindTreeRoot(2), host->ChildAt(0));
  EXPECT_EQ(nullptr, host->ChildAt(1));
  EXPECT_EQ(nullptr, host->ChildAt(-1));
  EXPECT_EQ(tree->FindNode(1, 2), tree->RootNode()->ChildAt(0));
  // An unknown tree and an unknown node both give null.
  EXPECT_EQ(nullptr, tree->FindNode(3, 1));
  EXPECT_EQ(nullptr, tree->FindNode(1, 99));
  EXPECT_EQ(window(), tree->FindNode(2, 11)->WindowHandle());
}

// After each change below, the forest must look exactly as before: same node object, role,
// children, root and focus, and no node made under the fallback ids -1 or 0.
TEST_F(OsrAccessibilityTest, IgnoresEmptyAndMalformedEvents) {
  auto tree = Forest();
  OsrAccessibilityNode* button = tree->FindNode(1, 2);
  const char* const kIgnored[] = {
      R"({"ax_tree_id": 1, "updates": []})",
      R"({"ax_tree_id": 1})",
      R"({"updates": [{"node_id_to_clear": 2}]})",
      R"({"ax_tree_id": 1, "updates": {"node_id_to_clear": 2}})",
      R"({"ax_tree_id": 1, "updates": [7, null, "x"]})",
      R"({"ax_tree_id": 1, "updates": [{"nodes": {"id": 2, "role": "link"}}]})",
      R"({"ax_tree_id": 1, "updates": [{"nodes": [5, {"role": "link"}, {"id": null}]}]})",
      R"({"ax_tree_id": 1, "updates": [{"nodes": [{"id": "99999999999", "role": "link"}]}]})",
      R"({"ax_tree_id": 1, "updates": [{"nodes": [{"id": 1.5, "role": "link"}]}]})",
      R"({"ax_tree_id": 1, "updates": [{"has_tree_data": true, "tree_data": [1]}]})",
      R"({"ax_tree_id": 1, "updates": [{"has_tree_data": false,
          "tree_data": {"parent_tree_id": 5, "focused_tree_id": 1, "focus_id": 2}}]})",
      R"({"ax_tree_id": 1, "updates": [{"nodes": [{"id": 2, "child_ids": 4}]}]})",
      R"({"ax_tree_id": 1, "updates": [{"root_id": 77}]})",
      R"([1, 2])",
      R"("text")",
  };
  for (const char* change : kIgnored) {
    tree->ApplyTreeChange(Json(change));
    EXPECT_EQ(button, tree->FindNode(1, 2)) << change;
    EXPECT_EQ("button", button->role().ToString()) << change;
    EXPECT_EQ(std::vector<int32_t>{4}, button->child_ids()) << change;
    EXPECT_EQ(1, tree->root_tree_id()) << change;
    EXPECT_EQ(1, tree->RootNode()->node_id()) << change;
    EXPECT_EQ(4, tree->focused_node_id()) << change;
    EXPECT_EQ(nullptr, tree->FindNode(1, -1)) << change;
    EXPECT_EQ(nullptr, tree->FindNode(1, 0)) << change;
  }
  // A null change is skipped like any other value that is not a dictionary.
  tree->ApplyTreeChange(nullptr);

  // The second entry is a dictionary rather than a list, and the third covers each missing key, a
  // non-dictionary location and an unknown id.
  const char* const kIgnoredLocations[] = {
      R"([])",
      R"({"ax_tree_id": 1, "id": 2, "new_location": {"bounds": {"x": 99}}})",
      R"([7, null, {"ax_tree_id": 1, "id": 2}, {"id": 2, "new_location": {"bounds": {"x": 99}}},
          {"ax_tree_id": 1, "id": 2, "new_location": [1]},
          {"ax_tree_id": 1, "id": 55, "new_location": {"bounds": {"x": 99}}}])",
  };
  for (const char* change : kIgnoredLocations) {
    tree->ApplyLocationChange(Json(change));
    EXPECT_EQ(CefRect(10, 20, 31, 11), button->location()) << change;
  }
  tree->ApplyLocationChange(nullptr);
}

// Cases cover leading space, a sign, trailing letters, no digits (0), a bool (0), both 32-bit
// limits, and overflow (-1). INT_MIN is written as -2147483647 - 1 because the literal 2147483648
// does not fit in an int.
TEST_F(OsrAccessibilityTest, ReadsIdsGivenAsNumbersOrDecimalStrings) {
  const struct {
    const char* json;
    int expected;
  } kCases[] = {
      {R"(7)", 7},           {R"("7")", 7},     {R"("  -12abc")", -12},   {R"("abc")", 0},
      {R"("")", 0},          {R"(true)", 0},    {R"("2147483647")", 2147483647},
      {R"("-2147483648")", -2147483647 - 1},    {R"("99999999999")", -1},
      {R"("2147483648")", -1},                  {R"("-99999999999999999999999")", -1},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(c.expected, OsrAccessibilityTree::ValueToInt(Json(c.json))) << c.json;
  EXPECT_EQ(0, OsrAccessibilityTree::ValueToInt(nullptr));

  // Tree "7" and node "5" given as strings name the same node that the integer ids 7 and 5 update
  // afterwards.
  OsrAccessibilityTree tree(Update(R"({"nodes": [{"id": "5", "role": "link"}]})", "\"7\""),
                            browser());
  ASSERT_TRUE(tree.FindNode(7, 5));
  tree.ApplyTreeChange(Update(R"({"nodes": [{"id": 5, "role": "tab"}]})", "7"));
  EXPECT_EQ("tab", tree.FindNode(7, 5)->role().ToString());
}

TEST_F(OsrAccessibilityTest, RootComesWithTreeDataAndRootIdAndGoesWhenCleared) {
  // Nodes come first within an update, so one update can name its own root;
  // a tree first seen through nodes is not the root tree.
  OsrAccessibilityTree tree(Update(R"({"nodes": [{"id": 1}], "root_id": 1})"), browser());
  // Without tree data the tree never became the root tree, even though its own root is known.
  EXPECT_EQ(-1, tree.root_tree_id());
  EXPECT_EQ(nullptr, tree.RootNode());
  EXPECT_EQ(1, tree.FindTreeRoot(1)->node_id());
  // Empty tree data has no parent_tree_id and reads as -1, which makes tree 1 the root tree.
  tree.ApplyTreeChange(Update(R"({"has_tree_data": true, "tree_data": {}})"));
  EXPECT_EQ(1, tree.RootNode()->node_id());

  // A root_id that names no node leaves the old root in place.
  tree.ApplyTreeChange(Update(R"({"root_id": 2})"));
  EXPECT_EQ(1, tree.RootNode()->node_id());

  // Clearing the root of a child tree clears the root tree as well.
  tree.ApplyTreeChange(Json(kChildTree));
  // Clearing node 10 resets root_tree_id_ to -1 even though tree 2 is not the root tree.
  tree.ApplyTreeChange(Update(R"({"node_id_to_clear": 10})", "2"));
  EXPECT_EQ(-1, tree.root_tree_id());
  EXPECT_EQ(nullptr, tree.RootNode());
  EXPECT_EQ(nullptr, tree.FindTreeRoot(2));
  EXPECT_EQ(nullptr, tree.FindNode(2, 11));
  // Tree data without a parent makes tree 1 the root tree again.
  tree.ApplyTreeChange(Update(R"({"has_tree_data": true, "tree_data": {}})"));
  EXPECT_EQ(1, tree.RootNode()->node_id());
}

TEST_F(OsrAccessibilityTest, RaisesOneFocusEventPerFocusChangeToAKnownNode) {
  FocusEvents events(window());
  ASSERT_TRUE(events.installed());
  // The first change names the focus before its nodes exist: no event yet.
  auto tree = Forest();
  EXPECT_TRUE(events.Take().empty());

  const std::string focus_on_2 =
      R"({"has_tree_data": true, "tree_data": {"focused_tree_id": 1, "focus_id": 2}})";
  tree->ApplyTreeChange(Update(focus_on_2));
  // The same focus pair a second time returns early from MoveFocus, so only one event is raised.
  tree->ApplyTreeChange(Update(focus_on_2));
  EXPECT_EQ(std::vector<LONG>{2}, events.Take());

  // A pair that names no node is kept and raises nothing.
  tree->ApplyTreeChange(
      Update(R"({"has_tree_data": true, "tree_data": {"focused_tree_id": 1, "focus_id": 50}})"));
  // The unknown pair is still stored, so a later move to (1, 4) counts as a change.
  EXPECT_EQ(50, tree->focused_node_id());
  EXPECT_EQ(nullptr, tree->FindFocusedNode());
  tree->ApplyTreeChange(
      Update(R"({"has_tree_data": true, "tree_data": {"focused_tree_id": 1, "focus_id": 4}})"));
  EXPECT_EQ(std::vector<LONG>{4}, events.Take());

  // Clearing the focused node drops the focus without an event.
  tree->ApplyTreeChange(Update(R"({"node_id_to_clear": 4})"));
  EXPECT_EQ(-1, tree->focused_tree_id());
  EXPECT_EQ(-1, tree->focused_node_id());
  EXPECT_TRUE(events.Take().empty());

  // Only the "focus" event type raises anything.
  tree->FindNode(1, 2)->NotifyEvent("blur");
  EXPECT_TRUE(events.Take().empty());
}

TEST_F(OsrAccessibilityTest, UpdatesAnExistingNodeInPlace) {
  auto tree = Forest();
  OsrAccessibilityNode* button = tree->FindNode(1, 2);
  // The object is made with the root as parent; later calls return the same object.
  CefIAccessible* object = button->AccessibleObject(tree->RootNode());
  // The update reaches the existing node, so the node object, its MSAA object and its parent all
  // survive.
  tree->ApplyTreeChange(Update(R"({"nodes": [{"id": 2, "role": "link", "child_ids": []}]})"));
  EXPECT_EQ(button, tree->FindNode(1, 2));
  EXPECT_EQ(object, button->AccessibleObject(nullptr));
  EXPECT_EQ(tree->RootNode(), button->parent());
  EXPECT_EQ("link", button->role().ToString());
  EXPECT_EQ(0, button->ChildCount());
  // Texts and scroll offsets stay without "attributes".
  EXPECT_EQ("OK", button->name().ToString());
}

TEST_F(OsrAccessibilityTest, ReadsNodeValuesAndLocations) {
  OsrAccessibilityTree tree(Json(kForest), browser());
  tree.ApplyTreeChange(Json(kChildTree));
  OsrAccessibilityNode* host = tree.FindNode(1, 3);
  // The scroll comes from the attributes of node 3 in kForest.
  EXPECT_EQ(5, host->scroll().x);
  EXPECT_EQ(6, host->scroll().y);

  tree.ApplyTreeChange(Update(R"({"nodes": [{"id": 4,
      "location": {"x": 10.9, "y": -3.7, "width": 100.5, "height": 20}}]})"));
  // Doubles are truncated toward zero.
  EXPECT_EQ(CefRect(10, -3, 100, 20), tree.FindNode(1, 4)->location());

  // A location change without bounds changes only the offset container.
  tree.ApplyLocationChange(
      Json(R"([{"ax_tree_id": 1, "id": "4", "new_location": {"offset_container_id": 1}}])"));
  EXPECT_EQ(CefRect(10, -3, 100, 20), tree.FindNode(1, 4)->location());
  EXPECT_EQ(1, tree.FindNode(1, 4)->offset_container_id());
  tree.ApplyLocationChange(Json(
      R"([{"ax_tree_id": 1, "id": 4, "new_location": {"bounds": {"x": 1, "y": 2, "width": 3}}}])"));
  // Bounds with no height read it as 0.
  EXPECT_EQ(CefRect(1, 2, 3, 0), tree.FindNode(1, 4)->location());

  // Attributes without scroll offsets reset them; without "childTreeId"
  // the child tree goes, and with it one child.
  ASSERT_EQ(1, host->ChildCount());
  // Attributes that are present but hold only a name reset the scroll and child tree while setting
  // the name.
  tree.ApplyTreeChange(Update(R"({"nodes": [{"id": 3, "attributes": {"name": "frame"}}]})"));
  EXPECT_EQ(0, host->scroll().x);
  EXPECT_EQ(0, host->scroll().y);
  EXPECT_EQ(-1, host->child_tree_id());
  EXPECT_EQ(0, host->ChildCount());
  EXPECT_EQ("frame", host->name().ToString());

  // A child tree without a known root adds no child.
  tree.ApplyTreeChange(Update(R"({"nodes": [{"id": 3, "attributes": {"childTreeId": 9}}]})"));
  EXPECT_EQ(0, host->ChildCount());
  EXPECT_EQ(nullptr, host->ChildAt(0));
}

TEST_F(OsrAccessibilityTest, PlacesNodesRelativeToTheirContainersAndHosts) {
  auto tree = Forest();
  // Offset container in the same tree: 2 at (10, 20) in 1, 4 at (1, 2) in 2.
  EXPECT_EQ(CefRect(11, 22, 3, 4), tree->FindNode(1, 4)->BoundsInWindow());
  // The root of the child tree: alone, at its own location; once the host's
  // object has made it a child, relative to the host (less the host's scroll).
  OsrAccessibilityNode* child_root = tree->FindTreeRoot(2);
  // Nothing has set this root's parent yet, so it has no position reference and keeps its own
  // location.
  EXPECT_EQ(CefRect(7, 8, 9, 9), child_root->BoundsInWindow());
  OsrAccessibilityNode* host = tree->FindNode(1, 3);
  VARIANT child;
  child.vt = VT_I4;
  child.lVal = 1;
  IDispatch* dispatch = nullptr;
  // Child id 1 on the host, which has no own children, reaches ChildAt(0), the child tree's root.
  // Per the next checks, that root's object is made with the host as parent.
  ASSERT_EQ(S_OK, host->AccessibleObject(nullptr)->get_accChild(child, &dispatch));
  EXPECT_EQ(child_root->accessible(), dispatch);
  dispatch->Release();
  EXPECT_EQ(host, child_root->parent());
  // 50 - 5 + 7 = 52 and 60 - 6 + 8 = 62: the host's location less its scroll, plus the root's own
  // location.
  EXPECT_EQ(CefRect(50 - 5 + 7, 60 - 6 + 8, 9, 9), child_root->BoundsInWindow());
  // Node 11 adds its (1, 1) inside its container, node 10.
  EXPECT_EQ(CefRect(50 - 5 + 7 + 1, 60 - 6 + 8 + 1, 2, 2),
            tree->FindNode(2, 11)->BoundsInWindow());
}

TEST_F(OsrAccessibilityTest, ChainsThatFormCyclesEnd) {
  // A node that is its own offset container, and two that contain each other.
  OsrAccessibilityTree tree(Update(R"({"nodes": [
      {"id": 1, "offset_container_id": 1, "location": {"x": 1, "y": 1, "width": 5, "height": 5}},
      {"id": 2, "offset_container_id": 3, "location": {"x": 2, "y": 2, "width": 5, "height": 5}},
      {"id": 3, "offset_container_id": 2, "location": {"x": 3, "y": 3, "width": 5, "height": 5}},
      {"id": 4, "child_ids": [5]}, {"id": 5, "child_ids": [4]}, {"id": 6, "child_ids": [6]}]})"),
                            browser());
  // Node 1 is its own container, so its offsets are summed up to the cap while its size stays 5 by
  // 5.
  EXPECT_EQ(5, tree.FindNode(1, 1)->BoundsInWindow().width);
  EXPECT_EQ(5, tree.FindNode(1, 2)->BoundsInWindow().height);

  // Parents that point at each other, across trees.
  tree.ApplyTreeChange(Update(R"({"nodes": [{"id": 1, "child_ids": [1]}]})", "2"));
  OsrAccessibilityNode* a = tree.FindNode(1, 4);
  OsrAccessibilityNode* b = tree.FindNode(2, 1);
  a->set_parent(b);
  b->set_parent(a);
  // Each node's parent lies in the other tree, so each is the other's reference and the walk stops
  // at the cap. Node 4 has no location, so its width stays 0.
  EXPECT_EQ(0, a->BoundsInWindow().width);

  // Child lists that lead back: removal ends and frees each node once.
  tree.ApplyTreeChange(Update(R"({"node_id_to_clear": 4})"));
  tree.ApplyTreeChange(Update(R"({"node_id_to_clear": 6})"));
  EXPECT_EQ(nullptr, tree.FindNode(1, 4));
  EXPECT_EQ(nullptr, tree.FindNode(1, 5));
  EXPECT_EQ(nullptr, tree.FindNode(1, 6));
  // b's parent was node 4, which was freed, so the final sweep unlinks it.
  EXPECT_EQ(nullptr, b->parent());
}

TEST_F(OsrAccessibilityTest, RemovingANodeFreesItsSubtreeAndDetachesHeldObjects) {
  auto tree = Forest();
  OsrAccessibilityNode* button = tree->FindNode(1, 2);
  CefIAccessible* held = button->AccessibleObject(tree->RootNode());
  // The extra reference keeps the object alive after the node has detached and released its own.
  held->AddRef();  // A screen reader's reference.
  CefIAccessible* child_root = tree->FindTreeRoot(2)->AccessibleObject(tree->FindNode(1, 3));
  child_root->AddRef();

  // Node 3 hosts tree 2. Its removal unlinks that tree's root, which stays in tree 2.
  tree->ApplyTreeChange(Update(R"({"node_id_to_clear": 3})"));
  EXPECT_EQ(nullptr, tree->FindNode(1, 3));
  // The child tree's root stays in its tree, unlinked from its host.
  ASSERT_EQ(tree->FindTreeRoot(2), child_root->node());
  EXPECT_EQ(nullptr, child_root->node()->parent());

  // Node 2 goes together with its same-tree descendant, node 4.
  tree->ApplyTreeChange(Update(R"({"node_id_to_clear": 2})"));
  EXPECT_EQ(nullptr, tree->FindNode(1, 2));
  EXPECT_EQ(nullptr, tree->FindNode(1, 4));
  EXPECT_EQ(nullptr, held->node());
  VARIANT self;
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  VARIANT role;
  // A detached object answers each method with its own failure code, as listed.
  EXPECT_EQ(CO_E_OBJNOTCONNECTED, held->get_accRole(self, &role));
  BSTR name = nullptr;
  EXPECT_EQ(E_INVALIDARG, held->get_accName(self, &name));
  long count = 0;
  EXPECT_EQ(E_INVALIDARG, held->get_accChildCount(&count));
  EXPECT_EQ(CO_E_OBJNOTCONNECTED, held->get_accChild(self, nullptr));
  // The node's reference went in Detach, so the test's reference was the last one.
  EXPECT_EQ(0u, held->Release());

  // Objects still held when the forest goes no longer reach it.
  tree.reset();
  EXPECT_EQ(nullptr, child_root->node());
  EXPECT_EQ(CO_E_OBJNOTCONNECTED, child_root->get_accRole(self, &role));
  EXPECT_EQ(0u, child_root->Release());
}

TEST_F(OsrAccessibilityTest, ReleasingTheLastReferenceWhileAttachedLetsTheNodeForgetIt) {
  auto tree = Forest();
  OsrAccessibilityNode* node = tree->FindNode(1, 4);
  CefIAccessible* object = node->AccessibleObject(nullptr);
  // This releases the node's own reference while the node is attached, so the node is told and
  // forgets the object; a later call makes a new one.
  EXPECT_EQ(0u, object->Release());
  EXPECT_EQ(nullptr, node->accessible());
  EXPECT_NE(nullptr, node->AccessibleObject(nullptr));
}

VARIANT ChildId(LONG id) {
  VARIANT child;
  child.vt = VT_I4;
  child.lVal = id;
  return child;
}

TEST_F(OsrAccessibilityTest, AnswersChildrenParentAndFocus) {
  auto tree = Forest();
  CefIAccessible* root = tree->RootNode()->AccessibleObject(nullptr);
  long count = 0;
  ASSERT_EQ(S_OK, root->get_accChildCount(&count));
  // The root lists nodes 2 and 3.
  EXPECT_EQ(2, count);

  IDispatch* child = nullptr;
  // CHILDID_SELF gives back the object itself with an added reference.
  ASSERT_EQ(S_OK, root->get_accChild(ChildId(CHILDID_SELF), &child));
  EXPECT_EQ(root, child);
  child->Release();
  // Child ids count from 1, so id 1 is node 2.
  ASSERT_EQ(S_OK, root->get_accChild(ChildId(1), &child));
  CefIAccessible* button = tree->FindNode(1, 2)->accessible();
  EXPECT_EQ(button, child);
  child->Release();

  IDispatch* parent = nullptr;
  ASSERT_EQ(S_OK, button->get_accParent(&parent));
  EXPECT_EQ(root, parent);
  parent->Release();
  // A null out pointer is still answered with S_OK.
  EXPECT_EQ(S_OK, button->get_accParent(nullptr));

  // Ids that name no child fall back to the focused node (4).
  for (LONG id : {3L, -2L, 100L}) {
    ASSERT_EQ(S_OK, root->get_accChild(ChildId(id), &child)) << id;
    EXPECT_EQ(tree->FindNode(1, 4)->accessible(), child);
    child->Release();
  }
  // A node without children answers null, even for itself.
  CefIAccessible* leaf = tree->FindNode(1, 4)->accessible();
  child = root;
  // The out pointer is set to null even though it held a value before.
  EXPECT_EQ(S_FALSE, leaf->get_accChild(ChildId(CHILDID_SELF), &child));
  EXPECT_EQ(nullptr, child);
  EXPECT_EQ(S_FALSE, leaf->get_accChild(ChildId(CHILDID_SELF), nullptr));
  VARIANT empty;
  empty.vt = VT_EMPTY;
  // An empty variant is accepted, and so is a null out pointer below.
  EXPECT_EQ(S_OK, root->get_accChild(empty, &child));
  EXPECT_EQ(S_OK, root->get_accChild(ChildId(1), nullptr));

  VARIANT focus;
  ASSERT_EQ(S_OK, root->get_accFocus(&focus));
  EXPECT_EQ(VT_DISPATCH, focus.vt);
  // The root answers with the focused node's object.
  EXPECT_EQ(leaf, focus.pdispVal);
  focus.pdispVal->Release();
  // The focused node, asked about itself, answers CHILDID_SELF.
  ASSERT_EQ(S_OK, leaf->get_accFocus(&focus));
  EXPECT_EQ(VT_I4, focus.vt);
  EXPECT_EQ(CHILDID_SELF, focus.lVal);
  EXPECT_EQ(E_INVALIDARG, root->get_accFocus(nullptr));

  // Without a focused node, an unknown child id gives nothing.
  tree->ApplyTreeChange(Update(R"({"node_id_to_clear": 4})"));
  // Clearing node 4 drops the focus, so the answer is empty.
  ASSERT_EQ(S_OK, root->get_accFocus(&focus));
  EXPECT_EQ(VT_EMPTY, focus.vt);
  // Node 40 does not exist, so child id 1 finds nothing, and with no focused node there is nothing
  // to fall back to either.
  tree->ApplyTreeChange(Update(R"({"nodes": [{"id": 2, "child_ids": [40]}]})"));
  child = root;
  EXPECT_EQ(S_FALSE, button->get_accChild(ChildId(1), &child));
  EXPECT_EQ(nullptr, child);
}

TEST_F(OsrAccessibilityTest, AnswersInterfacesAndTexts) {
  auto tree = Forest();
  CefIAccessible* button = tree->FindNode(1, 2)->AccessibleObject(nullptr);
  void* out = nullptr;
  // A null out pointer is refused before any interface is looked at.
  EXPECT_EQ(E_POINTER, button->QueryInterface(IID_IAccessible, nullptr));
  for (REFIID iid : {IID_IUnknown, IID_IDispatch, IID_IAccessible}) {
    ASSERT_EQ(S_OK, button->QueryInterface(iid, &out));
    EXPECT_EQ(static_cast<IAccessible*>(button), out);
    button->Release();
  }
  out = button;
  // For an unknown interface the out pointer is reset to null.
  EXPECT_EQ(E_NOINTERFACE, button->QueryInterface(IID_IStream, &out));
  EXPECT_EQ(nullptr, out);

  BSTR text = nullptr;
  // Child id 7 still gives the button's own name.
  ASSERT_EQ(S_OK, button->get_accName(ChildId(7), &text));
  EXPECT_STREQ(L"OK", text);
  SysFreeString(text);
  ASSERT_EQ(S_OK, button->get_accValue(ChildId(CHILDID_SELF), &text));
  EXPECT_STREQ(L"v", text);
  SysFreeString(text);
  ASSERT_EQ(S_OK, button->get_accDescription(ChildId(CHILDID_SELF), &text));
  EXPECT_STREQ(L"d", text);
  SysFreeString(text);
  // The root has no name attribute and answers an empty string, not null.
  ASSERT_EQ(S_OK, tree->RootNode()->AccessibleObject(nullptr)->get_accName(ChildId(0), &text));
  ASSERT_NE(nullptr, text);
  EXPECT_EQ(0u, SysStringLen(text));
  SysFreeString(text);

  VARIANT empty;
  empty.vt = VT_EMPTY;
  text = nullptr;
  // For texts, an empty variant gives S_OK and leaves the text null, while shortcut and default
  // action refuse it.
  EXPECT_EQ(S_OK, button->get_accName(empty, &text));
  EXPECT_EQ(nullptr, text);
  EXPECT_EQ(S_OK, button->get_accName(ChildId(0), nullptr));
  EXPECT_EQ(E_INVALIDARG, button->get_accKeyboardShortcut(empty, &text));
  ASSERT_EQ(S_OK, button->get_accKeyboardShortcut(ChildId(0), &text));
  EXPECT_STREQ(L"None", text);
  SysFreeString(text);
  ASSERT_EQ(S_OK, button->get_accDefaultAction(ChildId(0), &text));
  EXPECT_STREQ(L"Push", text);
  SysFreeString(text);
  EXPECT_EQ(E_INVALIDARG, button->get_accDefaultAction(empty, &text));

  VARIANT role;
  // Here an empty variant is accepted, and the role comes from "button".
  ASSERT_EQ(S_OK, button->get_accRole(empty, &role));
  EXPECT_EQ(VT_I4, role.vt);
  EXPECT_EQ(ROLE_SYSTEM_PUSHBUTTON, role.lVal);
  EXPECT_EQ(E_INVALIDARG, button->get_accRole(empty, nullptr));
  VARIANT selection;
  ASSERT_EQ(S_OK, button->get_accSelection(&selection));
  EXPECT_EQ(VT_EMPTY, selection.vt);
  EXPECT_EQ(E_NOTIMPL, button->GetTypeInfoCount(nullptr));
  EXPECT_EQ(E_NOTIMPL, button->accNavigate(NAVDIR_NEXT, empty, &selection));
  EXPECT_EQ(E_NOTIMPL, button->put_accName(empty, nullptr));
}

TEST_F(OsrAccessibilityTest, MapsRolesExactly) {
  const struct {
    const char* role;
    int msaa;
  } kRoles[] = {
      {"alert", 8},         {"application", 14},   {"buttonDropDown", 56}, {"popUpButton", 57},
      {"checkBox", 44},     {"comboBox", 46},      {"dialog", 18},         {"genericContainer", 20},
      {"group", 20},        {"image", 40},         {"link", 30},           {"locationBar", 20},
      {"menuBar", 2},       {"menuItem", 12},      {"menuListPopup", 11},  {"tree", 35},
      {"treeItem", 36},     {"tab", 37},           {"tabList", 60},        {"pane", 16},
      {"progressIndicator", 48}, {"button", 43},   {"radioButton", 45},    {"scrollBar", 3},
      {"splitter", 21},     {"slider", 51},        {"staticText", 41},     {"textField", 42},
      {"titleBar", 1},      {"toolbar", 22},       {"webView", 20},        {"window", 9},
      {"Button", 10},       {"", 10},              {"heading", 10},        {"button ", 10},
  };
  // Matching is exact: a different case, an empty name, an unlisted role or a trailing space all
  // give the fallback 10.
  for (const auto& entry : kRoles) EXPECT_EQ(entry.msaa, AxRoleToMsaaRole(entry.role)) << entry.role;
}

TEST_F(OsrAccessibilityTest, AnswersStateLocationHitTestsAndClicks) {
  HWND top = GetAncestor(window(), GA_ROOT);
  // The top window is moved to (50, 40) so that screen and client coordinates differ.
  SetWindowPos(top, nullptr, 50, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  auto tree = Forest();
  CefIAccessible* button = tree->FindNode(1, 2)->AccessibleObject(nullptr);
  POINT origin{0, 0};
  ClientToScreen(window(), &origin);
  ASSERT_EQ(50, origin.x);

  long left, top_edge, width, height;
  // The screen rectangle is the window's client origin plus BoundsInWindow.
  ASSERT_EQ(S_OK, button->accLocation(&left, &top_edge, &width, &height, ChildId(0)));
  EXPECT_EQ(origin.x + 10, left);
  EXPECT_EQ(origin.y + 20, top_edge);
  EXPECT_EQ(31, width);
  EXPECT_EQ(11, height);
  VARIANT empty;
  empty.vt = VT_EMPTY;
  EXPECT_EQ(E_INVALIDARG, button->accLocation(&left, &top_edge, &width, nullptr, ChildId(0)));
  EXPECT_EQ(E_INVALIDARG, button->accLocation(&left, &top_edge, &width, &height, empty));

  VARIANT hit;
  ASSERT_EQ(S_OK, button->accHitTest(origin.x + 10, origin.y + 20, &hit));
  EXPECT_EQ(VT_I4, hit.vt);
  EXPECT_EQ(1, hit.lVal);
  // x = 10 + 31 = 41 is past the right edge, just as y = 20 + 11 = 31 is past the bottom below, so
  // both points miss.
  ASSERT_EQ(S_OK, button->accHitTest(origin.x + 41, origin.y + 25, &hit));
  EXPECT_EQ(VT_EMPTY, hit.vt);
  ASSERT_EQ(S_OK, button->accHitTest(origin.x + 15, origin.y + 31, &hit));
  EXPECT_EQ(VT_EMPTY, hit.vt);

  // Bounds (10, 20, 31, 11): a left click at (25, 25), down then up.
  cefstandin::TakeWindowlessHostCalls(browser());
  // The click lands at the centre, 10 + 31 / 2 = 25 and 20 + 11 / 2 = 25, in integer division.
  ASSERT_EQ(S_OK, button->accDoDefaultAction(ChildId(0)));
  EXPECT_EQ((std::vector<std::string>{
                "SendMouseClickEvent 25,25 modifiers=0 button=0 up=0 count=1",
                "SendMouseClickEvent 25,25 modifiers=0 button=0 up=1 count=1"}),
            cefstandin::TakeWindowlessHostCalls(browser()));
  EXPECT_EQ(E_INVALIDARG, button->accDoDefaultAction(empty));

  SetActiveWindow(top);
  SetFocus(window());
  ASSERT_EQ(window(), GetFocus());
  VARIANT state;
  ASSERT_EQ(S_OK, button->get_accState(ChildId(CHILDID_SELF), &state));
  // Focus on the window adds the focused state to the node's own flags.
  EXPECT_EQ(STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_PRESSED | STATE_SYSTEM_FOCUSED, state.lVal);
  EXPECT_EQ(S_OK, button->accSelect(SELFLAG_TAKEFOCUS, ChildId(0)));
  EXPECT_EQ(S_FALSE, button->accSelect(SELFLAG_TAKESELECTION, ChildId(0)));
  EXPECT_EQ(E_INVALIDARG, button->accSelect(SELFLAG_TAKEFOCUS, empty));
  SetFocus(nullptr);
  // Without window focus, taking focus is refused with S_FALSE.
  EXPECT_EQ(S_FALSE, button->accSelect(SELFLAG_TAKEFOCUS, ChildId(0)));

  EnableWindow(window(), FALSE);
  ShowWindow(window(), SW_HIDE);
  ASSERT_EQ(S_OK, button->get_accState(ChildId(CHILDID_SELF), &state));
  EXPECT_EQ(STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_PRESSED | STATE_SYSTEM_INVISIBLE |
                STATE_SYSTEM_UNAVAILABLE,
            state.lVal);
  // Asked with child id 2, the answer leaves out the window-derived flags.
  ASSERT_EQ(S_OK, button->get_accState(ChildId(2), &state));
  EXPECT_EQ(STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_PRESSED, state.lVal);
  EXPECT_EQ(E_INVALIDARG, button->get_accState(ChildId(0), nullptr));
  ShowWindow(window(), SW_SHOW);
  EnableWindow(window(), TRUE);
  // The window is put back as the other tests expect it.
  SetWindowPos(top, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// A window that gives clients the root's MSAA object, as the off-screen
// window does.
IAccessible* g_window_root = nullptr;

LRESULT CALLBACK AccessibleWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // OBJID_CLIENT is negative, so lparam is narrowed to LONG before comparing.
  if (message == WM_GETOBJECT && static_cast<LONG>(lparam) == OBJID_CLIENT && g_window_root)
    return LresultFromObject(IID_IAccessible, wparam, g_window_root);
  return DefWindowProcW(window, message, wparam, lparam);
}

TEST_F(OsrAccessibilityTest, ClientsReachTheRootThroughTheWindowOnAnyThread) {
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  ASSERT_TRUE(SUCCEEDED(com));
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = AccessibleWindowProc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"VxAccessibleTestWindow";
  RegisterClassW(&window_class);
  HWND host = CreateWindowExW(0, L"VxAccessibleTestWindow", L"", WS_POPUP, 0, 0, 10, 10, nullptr,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_TRUE(host);

  auto tree = Forest();
  tree->ApplyTreeChange(Update(R"({"nodes": [{"id": 1, "attributes": {"name": "Seite"}}]})"));
  // The pointer is borrowed; the root node holds the reference.
  g_window_root = tree->RootNode()->AccessibleObject(nullptr);

  IAccessible* local = nullptr;
  // On the window's own thread the client gets the object directly.
  ASSERT_EQ(S_OK, AccessibleObjectFromWindow(host, static_cast<DWORD>(OBJID_CLIENT),
                                             IID_IAccessible, reinterpret_cast<void**>(&local)));
  BSTR name = nullptr;
  ASSERT_EQ(S_OK, local->get_accName(ChildId(CHILDID_SELF), &name));
  EXPECT_STREQ(L"Seite", name);
  SysFreeString(name);
  local->Release();

  // Another apartment gets a proxy whose calls the window's thread serves
  // while it pumps messages.
  std::atomic<bool> done(false);
  HRESULT found = E_FAIL, named = E_FAIL, counted = E_FAIL;
  std::wstring remote_name;
  long remote_count = 0;
  // A second apartment-threaded thread gets a marshalled proxy. Its calls are served only while
  // this thread pumps messages in RunUntil, and without pumping the client would wait forever.
  std::thread client([&] {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IAccessible* remote = nullptr;
    found = AccessibleObjectFromWindow(host, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                       reinterpret_cast<void**>(&remote));
    if (SUCCEEDED(found) && remote) {
      BSTR text = nullptr;
      named = remote->get_accName(ChildId(CHILDID_SELF), &text);
      if (text) remote_name = text;
      SysFreeString(text);
      counted = remote->get_accChildCount(&remote_count);
      remote->Release();
    }
    CoUninitialize();
    done = true;
  });
  EXPECT_TRUE(cefstandin::RunUntil([&] { return done.load(); }, 10000));
  client.join();
  EXPECT_EQ(S_OK, found);
  EXPECT_EQ(S_OK, named);
  EXPECT_EQ(L"Seite", remote_name);
  EXPECT_EQ(S_OK, counted);
  // The proxy reaches the same root, with its two children.
  EXPECT_EQ(2, remote_count);

  // The global is cleared before the window goes so that no WM_GETOBJECT hands out the object. The
  // forest is freed last.
  g_window_root = nullptr;
  DestroyWindow(host);
  tree.reset();
  CoUninitialize();
}

}  // namespace
}  // namespace client
