// The accessibility information CEF reports for the page of one off-screen
// browser window, kept as a forest of trees so that screen readers can walk
// the page through MSAA objects (CefIAccessible). Trees are named by integer
// ids; a tree may name a parent tree, and a node may name a child tree whose
// root then counts as that node's last child. The tree whose data names no
// parent tree is the root tree; its root node is the window's root.
//
// The events arrive as CefValue structures (CefAccessibilityHandler). Input
// outside their shape (wrong types, missing or out-of-range ids) is skipped
// piece by piece, never trusted. The forest owns its nodes: a removed node
// is freed, after its MSAA object has been detached, and destroying the
// forest detaches every object a client may still hold.
//
// CEF UI thread only, like the window that owns the forest.

#ifndef CEF_CONTAINER_BROWSER_OSR_ACCESSIBILITY_TREE_H_
#define CEF_CONTAINER_BROWSER_OSR_ACCESSIBILITY_TREE_H_

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "include/cef_browser.h"
#include "include/cef_values.h"

namespace client {

class OsrAccessibilityNode;
class OsrAccessibilityTree;

// One tree of the forest.
class OsrAccessibilitySubtree {
 public:
  OsrAccessibilitySubtree() = default;

  OsrAccessibilityNode* FindNode(int node_id) const;
  // "parent_tree_id" of the tree data, -1 without one.
  void ApplyTreeData(CefRefPtr<CefDictionaryValue> tree_data);

  int32_t parent_tree_id() const { return parent_tree_id_; }
  int32_t root_node_id() const { return root_node_id_; }

 private:
  friend class OsrAccessibilityTree;

  int32_t parent_tree_id_ = -1;
  int32_t root_node_id_ = -1;
  std::map<int32_t, std::unique_ptr<OsrAccessibilityNode>> nodes_;
};

class OsrAccessibilityTree {
 public:
  // Applies `first_change` as ApplyTreeChange does.
  OsrAccessibilityTree(CefRefPtr<CefValue> first_change, CefRefPtr<CefBrowser> browser);
  ~OsrAccessibilityTree();

  // A tree-change event: {"ax_tree_id", "updates": [update...]}.
  void ApplyTreeChange(CefRefPtr<CefValue> value);
  // A location-change event: [{"ax_tree_id", "id", "new_location"}...].
  void ApplyLocationChange(CefRefPtr<CefValue> value);

  // Null when the root tree or its root node is not known.
  OsrAccessibilityNode* RootNode() const;
  OsrAccessibilityNode* FindNode(int tree_id, int node_id) const;
  OsrAccessibilityNode* FindTreeRoot(int tree_id) const;
  OsrAccessibilityNode* FindFocusedNode() const;

  // The off-screen window: the browser host's window handle.
  HWND WindowHandle() const;
  CefRefPtr<CefBrowser> browser() const { return browser_; }

  int32_t root_tree_id() const { return root_tree_id_; }
  int32_t focused_tree_id() const { return focused_tree_id_; }
  int32_t focused_node_id() const { return focused_node_id_; }

  // An integer given as a number or as a decimal string (its leading
  // integer, 0 when it has none). A string whose number lies outside the
  // 32-bit range reads as -1, which names nothing.
  static int ValueToInt(CefRefPtr<CefValue> value);

 private:
  void ApplyUpdate(int tree_id, CefRefPtr<CefDictionaryValue> update);
  void MoveFocus(int tree_id, int node_id);
  // Unlinks and frees `node` and its descendants in its own tree.
  void RemoveNode(OsrAccessibilityNode* node);

  int32_t root_tree_id_ = -1;
  int32_t focused_tree_id_ = -1;
  int32_t focused_node_id_ = -1;
  CefRefPtr<CefBrowser> browser_;
  std::map<int32_t, OsrAccessibilitySubtree> trees_;

  OsrAccessibilityTree(const OsrAccessibilityTree&) = delete;
  void operator=(const OsrAccessibilityTree&) = delete;
};

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_OSR_ACCESSIBILITY_TREE_H_
