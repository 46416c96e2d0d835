// One node of an off-screen window's accessibility forest: role, texts,
// position and children of one element of the page, kept from CEF's node
// dictionaries, and the MSAA object that stands for the node, made when a
// client first asks for it. Made, updated and freed by OsrAccessibilityTree;
// CEF UI thread only.

#ifndef CEF_CONTAINER_BROWSER_OSR_ACCESSIBILITY_NODE_H_
#define CEF_CONTAINER_BROWSER_OSR_ACCESSIBILITY_NODE_H_

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "include/cef_values.h"
#include "include/internal/cef_browser_records.h"

namespace client {

struct CefIAccessible;
class OsrAccessibilityTree;

class OsrAccessibilityNode {
 public:
  // Applies `values` as ApplyValues does.
  OsrAccessibilityNode(int tree_id, int node_id, CefRefPtr<CefDictionaryValue> values,
                       OsrAccessibilityTree* tree);
  // Detaches the MSAA object first.
  ~OsrAccessibilityNode();

  // A node dictionary: "role", "child_ids", "location", "offset_container_id",
  // "attributes" ("scrollX", "scrollY", "childTreeId", "name", "value",
  // "description"). Absent keys leave their fields alone; a key of the wrong
  // type is skipped.
  void ApplyValues(CefRefPtr<CefDictionaryValue> values);
  // A location dictionary: "bounds" and "offset_container_id".
  void ApplyLocation(CefRefPtr<CefDictionaryValue> location);

  // The node's rectangle in the off-screen window's client coordinates:
  // relative to its offset container or, without one in its tree, to the
  // node of another tree that hosts its tree. A chain longer than any page
  // makes (a cycle) ends where it is.
  CefRect BoundsInWindow() const;
  // Null without a tree.
  HWND WindowHandle() const;

  // Same-tree children, plus the child tree's root when that tree has one.
  int ChildCount() const;
  // Null for an index that names no known node.
  OsrAccessibilityNode* ChildAt(int index) const;

  // The node's MSAA object, made on the first call with `parent` as the
  // node's parent; later calls return it and ignore `parent`. The pointer is
  // borrowed: the node holds one reference of its own.
  CefIAccessible* AccessibleObject(OsrAccessibilityNode* parent);
  // The MSAA object forgets the node (it then answers as detached) and the
  // node gives back its reference.
  void Detach();

  // "focus" raises EVENT_OBJECT_FOCUS for the window with the node id as the
  // child id; any other type does nothing.
  void NotifyEvent(const std::string& event_type);

  int32_t tree_id() const { return tree_id_; }
  int32_t node_id() const { return node_id_; }
  int32_t child_tree_id() const { return child_tree_id_; }
  const CefString& role() const { return role_; }
  const CefString& value() const { return value_; }
  const CefString& name() const { return name_; }
  const CefString& description() const { return description_; }
  const CefRect& location() const { return location_; }
  const CefPoint& scroll() const { return scroll_; }
  int32_t offset_container_id() const { return offset_container_id_; }
  const std::vector<int32_t>& child_ids() const { return child_ids_; }
  OsrAccessibilityNode* parent() const { return parent_; }
  void set_parent(OsrAccessibilityNode* parent) { parent_ = parent; }
  OsrAccessibilityTree* tree() const { return tree_; }
  CefIAccessible* accessible() const { return accessible_; }

 private:
  friend struct CefIAccessible;

  // The MSAA object's last reference went while it was attached.
  void OnAccessibleObjectDestroyed() { accessible_ = nullptr; }
  // The node this one's location is relative to, or null.
  const OsrAccessibilityNode* PositionReference() const;

  int32_t tree_id_;
  int32_t node_id_;
  int32_t child_tree_id_ = -1;
  CefString role_;
  CefString value_;
  CefString name_;
  CefString description_;
  CefRect location_;
  CefPoint scroll_;
  std::vector<int32_t> child_ids_;
  CefIAccessible* accessible_ = nullptr;
  OsrAccessibilityNode* parent_ = nullptr;
  int32_t offset_container_id_ = -1;
  OsrAccessibilityTree* tree_;
  CefRefPtr<CefDictionaryValue> attributes_;

  OsrAccessibilityNode(const OsrAccessibilityNode&) = delete;
  void operator=(const OsrAccessibilityNode&) = delete;
};

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_OSR_ACCESSIBILITY_NODE_H_
