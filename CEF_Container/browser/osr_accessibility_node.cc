/*
 * Holds one accessibility node's data as read from CEF node and location dictionaries, and from it
 * works out the node's window rectangle and its children for the MSAA object. ApplyValues and
 * ApplyLocation overwrite only the fields whose keys are present and of the right type.
 * BoundsInWindow follows PositionReference from the node to its offset container or, failing that,
 * to a host node in another tree, summing offsets less scrolls. ChildCount and ChildAt combine the
 * node's own child ids with the root of its child tree, both looked up through the owning
 * OsrAccessibilityTree. AccessibleObject makes the CefIAccessible on first use and holds one
 * reference until Detach, which the destructor calls.
 */
#include "CEF_Container/browser/osr_accessibility_node.h"

#include "CEF_Container/browser/cef_iaccessible.h"
#include "CEF_Container/browser/osr_accessibility_tree.h"

namespace client {

namespace {

// Far beyond the nesting of any page; a longer chain can only be a cycle.
const int kMaxChainLength = 4096;

CefRefPtr<CefDictionaryValue> DictionaryAt(CefRefPtr<CefDictionaryValue> values,
                                           const char* key) {
  // A missing key, or a value of another type such as "location": [1], yields null, so the caller
  // leaves its field unchanged.
  CefRefPtr<CefValue> value = values->GetValue(key);
  if (!value || value->GetType() != VTYPE_DICTIONARY) return nullptr;
  return value->GetDictionary();
}

// Doubles truncated toward zero; a missing key reads as 0.
CefRect RectOf(CefRefPtr<CefDictionaryValue> rect) {
  // For example, {"x": 10.9, "y": -3.7, "width": 100.5} gives (10, -3, 100, 0).
  return CefRect(static_cast<int>(rect->GetDouble("x")), static_cast<int>(rect->GetDouble("y")),
                 static_cast<int>(rect->GetDouble("width")),
                 static_cast<int>(rect->GetDouble("height")));
}

}  // namespace

OsrAccessibilityNode::OsrAccessibilityNode(int tree_id, int node_id,
                                           CefRefPtr<CefDictionaryValue> values,
                                           OsrAccessibilityTree* tree)
    : tree_id_(tree_id), node_id_(node_id), tree_(tree) {
  ApplyValues(values);
}

OsrAccessibilityNode::~OsrAccessibilityNode() { Detach(); }

void OsrAccessibilityNode::ApplyValues(CefRefPtr<CefDictionaryValue> values) {
  if (!values) return;
  if (values->HasKey("role")) role_ = values->GetString("role");

  if (values->HasKey("child_ids")) {
    CefRefPtr<CefValue> list_value = values->GetValue("child_ids");
    if (list_value && list_value->GetType() == VTYPE_LIST) {
      CefRefPtr<CefListValue> list = list_value->GetList();
      // The old list is cleared only once a list is confirmed, so "child_ids": 4 keeps the
      // previous children.
      child_ids_.clear();
      for (size_t i = 0; i < list->GetSize(); ++i)
        child_ids_.push_back(OsrAccessibilityTree::ValueToInt(list->GetValue(i)));
    }
  }

  if (values->HasKey("location")) {
    if (CefRefPtr<CefDictionaryValue> location = DictionaryAt(values, "location"))
      location_ = RectOf(location);
  }

  if (values->HasKey("offset_container_id"))
    offset_container_id_ = OsrAccessibilityTree::ValueToInt(values->GetValue("offset_container_id"));

  if (values->HasKey("attributes")) {
    // A present "attributes" key always resets the child tree. When it is a dictionary, it also
    // resets the scroll to (0, 0) unless given, while name, value and description keep their old
    // text when absent.
    child_tree_id_ = -1;
    attributes_ = DictionaryAt(values, "attributes");
    if (attributes_) {
      scroll_.x = attributes_->HasKey("scrollX")
                      ? OsrAccessibilityTree::ValueToInt(attributes_->GetValue("scrollX"))
                      : 0;
      scroll_.y = attributes_->HasKey("scrollY")
                      ? OsrAccessibilityTree::ValueToInt(attributes_->GetValue("scrollY"))
                      : 0;
      if (attributes_->HasKey("childTreeId"))
        child_tree_id_ = OsrAccessibilityTree::ValueToInt(attributes_->GetValue("childTreeId"));
      if (attributes_->HasKey("name")) name_ = attributes_->GetString("name");
      if (attributes_->HasKey("value")) value_ = attributes_->GetString("value");
      if (attributes_->HasKey("description"))
        description_ = attributes_->GetString("description");
    }
  }
}

void OsrAccessibilityNode::ApplyLocation(CefRefPtr<CefDictionaryValue> location) {
  if (!location) return;
  if (location->HasKey("bounds")) {
    if (CefRefPtr<CefDictionaryValue> bounds = DictionaryAt(location, "bounds"))
      location_ = RectOf(bounds);
  }
  if (location->HasKey("offset_container_id"))
    offset_container_id_ =
        OsrAccessibilityTree::ValueToInt(location->GetValue("offset_container_id"));
}

// The offset container in the same tree is preferred. When there is none, the nearest ancestor
// through parent_ that lies in another tree is used. parent_ is set only by AccessibleObject or
// set_parent, so an unlinked child-tree root has no reference.
const OsrAccessibilityNode* OsrAccessibilityNode::PositionReference() const {
  if (!tree_) return nullptr;
  if (const OsrAccessibilityNode* container = tree_->FindNode(tree_id_, offset_container_id_))
    return container;
  const OsrAccessibilityNode* ancestor = parent_;
  for (int step = 0; ancestor && step < kMaxChainLength; ++step) {
    // Same-tree ancestors are skipped here, because the offset container already places the node
    // within its tree.
    if (ancestor->tree_id_ != tree_id_) return ancestor;
    ancestor = ancestor->parent_;
  }
  return nullptr;
}

CefRect OsrAccessibilityNode::BoundsInWindow() const {
  // Each reference's own offset, less its scroll, adds up along the chain.
  CefRect bounds = location_;
  // The node's own scroll also counts. Child-tree root 10 at (7, 8) under host 3 at (50, 60) with
  // scroll (5, 6) ends at (52, 62).
  bounds.x -= scroll_.x;
  bounds.y -= scroll_.y;
  const OsrAccessibilityNode* reference = PositionReference();
  // A node that is its own container goes round kMaxChainLength times; width and height never
  // change.
  for (int step = 0; reference && step < kMaxChainLength; ++step) {
    bounds.x += reference->location_.x - reference->scroll_.x;
    bounds.y += reference->location_.y - reference->scroll_.y;
    reference = reference->PositionReference();
  }
  return bounds;
}

HWND OsrAccessibilityNode::WindowHandle() const { return tree_ ? tree_->WindowHandle() : nullptr; }

int OsrAccessibilityNode::ChildCount() const {
  int count = static_cast<int>(child_ids_.size());
  // The child tree adds a child only while its root node is known.
  if (child_tree_id_ >= 0 && tree_ && tree_->FindTreeRoot(child_tree_id_)) ++count;
  return count;
}

OsrAccessibilityNode* OsrAccessibilityNode::ChildAt(int index) const {
  if (!tree_ || index < 0) return nullptr;
  const int own_children = static_cast<int>(child_ids_.size());
  if (index < own_children) return tree_->FindNode(tree_id_, child_ids_[index]);
  // The slot right after the node's own children holds the child tree's root.
  if (index == own_children && child_tree_id_ >= 0) return tree_->FindTreeRoot(child_tree_id_);
  return nullptr;
}

CefIAccessible* OsrAccessibilityNode::AccessibleObject(OsrAccessibilityNode* parent) {
  if (accessible_) return accessible_;
  accessible_ = new CefIAccessible(this);
  // This is the node's own reference, given back by Detach; OnAccessibleObjectDestroyed clears
  // accessible_ if it is the last one released.
  accessible_->AddRef();
  parent_ = parent;
  return accessible_;
}

void OsrAccessibilityNode::Detach() {
  if (!accessible_) return;
  CefIAccessible* accessible = accessible_;
  // The member is cleared before DetachNode and Release run, so during them the node no longer
  // hands out this object.
  accessible_ = nullptr;
  accessible->DetachNode();
  accessible->Release();
}

void OsrAccessibilityNode::NotifyEvent(const std::string& event_type) {
  // The child id is the node id, which is what a hook sees as the event's child.
  if (event_type == "focus")
    NotifyWinEvent(EVENT_OBJECT_FOCUS, WindowHandle(), OBJID_CLIENT, node_id_);
}

}  // namespace client
