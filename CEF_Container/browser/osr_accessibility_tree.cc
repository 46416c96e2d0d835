#include "CEF_Container/browser/osr_accessibility_tree.h"

#include <cctype>
#include <climits>
#include <set>

#include "CEF_Container/browser/osr_accessibility_node.h"
#include "include/cef_browser_host.h"

namespace client {

namespace {

// The dictionary of a value, or null when it holds something else.
CefRefPtr<CefDictionaryValue> DictionaryOf(CefRefPtr<CefValue> value) {
  if (!value || value->GetType() != VTYPE_DICTIONARY) return nullptr;
  return value->GetDictionary();
}

CefRefPtr<CefListValue> ListOf(CefRefPtr<CefValue> value) {
  if (!value || value->GetType() != VTYPE_LIST) return nullptr;
  return value->GetList();
}

// The leading decimal integer of `text` as atoi reads it; false when it
// lies outside the 32-bit range.
bool ParseLeadingInt(const std::string& text, int* result) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long magnitude = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > static_cast<long long>(INT_MAX) + 1) return false;
  }
  const long long value = negative ? -magnitude : magnitude;
  if (value > INT_MAX || value < INT_MIN) return false;
  *result = static_cast<int>(value);
  return true;
}

// A node's own id, which must be an integer or a decimal string within the
// 32-bit range; false for anything else.
bool ReadId(CefRefPtr<CefValue> value, int* id) {
  if (!value) return false;
  if (value->GetType() == VTYPE_STRING) return ParseLeadingInt(value->GetString().ToString(), id);
  if (value->GetType() != VTYPE_INT) return false;
  *id = value->GetInt();
  return true;
}

}  // namespace

OsrAccessibilityNode* OsrAccessibilitySubtree::FindNode(int node_id) const {
  auto it = nodes_.find(node_id);
  return it == nodes_.end() ? nullptr : it->second.get();
}

void OsrAccessibilitySubtree::ApplyTreeData(CefRefPtr<CefDictionaryValue> tree_data) {
  parent_tree_id_ = tree_data->HasKey("parent_tree_id")
                        ? OsrAccessibilityTree::ValueToInt(tree_data->GetValue("parent_tree_id"))
                        : -1;
}

OsrAccessibilityTree::OsrAccessibilityTree(CefRefPtr<CefValue> first_change,
                                           CefRefPtr<CefBrowser> browser)
    : browser_(browser) {
  ApplyTreeChange(first_change);
}

OsrAccessibilityTree::~OsrAccessibilityTree() {
  // Screen readers may hold MSAA objects past the window: each must stop
  // reaching its node before the node goes.
  for (auto& tree : trees_)
    for (auto& node : tree.second.nodes_) node.second->Detach();
}

int OsrAccessibilityTree::ValueToInt(CefRefPtr<CefValue> value) {
  if (value && value->GetType() == VTYPE_STRING) {
    int result = 0;
    return ParseLeadingInt(value->GetString().ToString(), &result) ? result : -1;
  }
  return value ? value->GetInt() : 0;
}

void OsrAccessibilityTree::ApplyTreeChange(CefRefPtr<CefValue> value) {
  CefRefPtr<CefDictionaryValue> change = DictionaryOf(value);
  if (!change || !change->HasKey("ax_tree_id") || !change->HasKey("updates")) return;
  const int tree_id = ValueToInt(change->GetValue("ax_tree_id"));
  CefRefPtr<CefListValue> updates = ListOf(change->GetValue("updates"));
  if (!updates) return;
  const size_t count = updates->GetSize();
  for (size_t i = 0; i < count; ++i) ApplyUpdate(tree_id, DictionaryOf(updates->GetValue(i)));
}

void OsrAccessibilityTree::ApplyLocationChange(CefRefPtr<CefValue> value) {
  CefRefPtr<CefListValue> changes = ListOf(value);
  if (!changes) return;
  const size_t count = changes->GetSize();
  for (size_t i = 0; i < count; ++i) {
    CefRefPtr<CefDictionaryValue> change = DictionaryOf(changes->GetValue(i));
    if (!change || !change->HasKey("ax_tree_id") || !change->HasKey("new_location") ||
        !change->HasKey("id")) {
      continue;
    }
    CefRefPtr<CefDictionaryValue> location = DictionaryOf(change->GetValue("new_location"));
    if (!location) continue;
    OsrAccessibilityNode* node =
        FindNode(ValueToInt(change->GetValue("ax_tree_id")), ValueToInt(change->GetValue("id")));
    if (node) node->ApplyLocation(location);
  }
}

void OsrAccessibilityTree::ApplyUpdate(int tree_id, CefRefPtr<CefDictionaryValue> update) {
  if (!update) return;

  if (update->HasKey("node_id_to_clear")) {
    const int node_id = ValueToInt(update->GetValue("node_id_to_clear"));
    auto tree = trees_.find(tree_id);
    if (tree != trees_.end() && tree->second.root_node_id_ == node_id) {
      tree->second.root_node_id_ = -1;
      root_tree_id_ = -1;
    }
    if (focused_tree_id_ == tree_id && focused_node_id_ == node_id) MoveFocus(-1, -1);
    RemoveNode(FindNode(tree_id, node_id));
  }

  CefRefPtr<CefDictionaryValue> tree_data = DictionaryOf(update->GetValue("tree_data"));
  if (tree_data && update->HasKey("has_tree_data") && update->GetBool("has_tree_data")) {
    OsrAccessibilitySubtree& tree = trees_[tree_id];
    tree.ApplyTreeData(tree_data);
    if (tree.parent_tree_id_ == -1) root_tree_id_ = tree_id;
    if (tree_data->HasKey("focus_id") && tree_data->HasKey("focused_tree_id")) {
      MoveFocus(ValueToInt(tree_data->GetValue("focused_tree_id")),
                ValueToInt(tree_data->GetValue("focus_id")));
    }
  }

  if (CefRefPtr<CefListValue> nodes = ListOf(update->GetValue("nodes"))) {
    // The size is read again on every pass, as the list is CEF's.
    for (size_t i = 0; i < nodes->GetSize(); ++i) {
      CefRefPtr<CefDictionaryValue> values = DictionaryOf(nodes->GetValue(i));
      int node_id = 0;
      if (!values || !ReadId(values->GetValue("id"), &node_id)) continue;
      OsrAccessibilitySubtree& tree = trees_[tree_id];
      if (OsrAccessibilityNode* node = tree.FindNode(node_id)) {
        node->ApplyValues(values);
      } else {
        tree.nodes_[node_id] =
            std::make_unique<OsrAccessibilityNode>(tree_id, node_id, values, this);
      }
    }
  }

  if (update->HasKey("root_id")) {
    const int root_id = ValueToInt(update->GetValue("root_id"));
    if (FindNode(tree_id, root_id)) trees_[tree_id].root_node_id_ = root_id;
  }
}

OsrAccessibilityNode* OsrAccessibilityTree::RootNode() const { return FindTreeRoot(root_tree_id_); }

OsrAccessibilityNode* OsrAccessibilityTree::FindNode(int tree_id, int node_id) const {
  auto tree = trees_.find(tree_id);
  return tree == trees_.end() ? nullptr : tree->second.FindNode(node_id);
}

OsrAccessibilityNode* OsrAccessibilityTree::FindTreeRoot(int tree_id) const {
  auto tree = trees_.find(tree_id);
  return tree == trees_.end() ? nullptr : tree->second.FindNode(tree->second.root_node_id_);
}

OsrAccessibilityNode* OsrAccessibilityTree::FindFocusedNode() const {
  return FindNode(focused_tree_id_, focused_node_id_);
}

HWND OsrAccessibilityTree::WindowHandle() const {
  return browser_ ? browser_->GetHost()->GetWindowHandle() : nullptr;
}

void OsrAccessibilityTree::MoveFocus(int tree_id, int node_id) {
  if (tree_id == focused_tree_id_ && node_id == focused_node_id_) return;
  focused_tree_id_ = tree_id;
  focused_node_id_ = node_id;
  if (OsrAccessibilityNode* focused = FindFocusedNode()) focused->NotifyEvent("focus");
}

void OsrAccessibilityTree::RemoveNode(OsrAccessibilityNode* node) {
  if (!node) return;
  // Each node leaves its tree's map before its children are visited, so a
  // child list that leads back to it (or to any node already taken) finds
  // nothing there; an explicit work list keeps deep trees off the stack.
  std::vector<std::unique_ptr<OsrAccessibilityNode>> removed;
  std::vector<OsrAccessibilityNode*> pending{node};
  while (!pending.empty()) {
    OsrAccessibilityNode* current = pending.back();
    pending.pop_back();
    auto tree = trees_.find(current->tree_id());
    if (tree == trees_.end()) continue;
    auto entry = tree->second.nodes_.find(current->node_id());
    if (entry == tree->second.nodes_.end() || entry->second.get() != current) continue;
    removed.push_back(std::move(entry->second));
    tree->second.nodes_.erase(entry);

    const int count = current->ChildCount();
    for (int i = 0; i < count; ++i) {
      OsrAccessibilityNode* child = current->ChildAt(i);
      if (!child) continue;
      child->set_parent(nullptr);
      // The root of a child tree is only unlinked; it stays in its own tree.
      if (child->tree_id() == current->tree_id()) pending.push_back(child);
    }
  }

  // No node that stays may point at a freed one, whatever child lists said.
  std::set<const OsrAccessibilityNode*> gone;
  for (const auto& freed : removed) gone.insert(freed.get());
  for (auto& tree : trees_)
    for (auto& entry : tree.second.nodes_)
      if (gone.count(entry.second->parent())) entry.second->set_parent(nullptr);
  // Freeing a node detaches its MSAA object first.
}

}  // namespace client
