/*
 * Implements the CEF value, binary, dictionary and list interfaces in-process, all on one tagged
 * record, Slot, which holds a type tag and a field for each kind of content. Dictionaries keep
 * Slots in a sorted map keyed by UTF-8, and lists keep them in a vector. Typed setters build a
 * Slot through the Make helpers, and typed getters read one back through the Read helpers, which
 * fall back to false, zero or an empty string on a type mismatch. GetValue wraps a copy of the
 * stored Slot in a fresh ValueImpl, while the Copy methods go through DeepCopy, which replaces
 * shared pointers with recursive copies. Other code obtains these objects through the Create
 * functions at the end, since the classes sit in an unnamed namespace.
 */
#include "include/cef_values.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// One stored value. Containers and binaries are held by reference, so that
// a container taken out of its parent keeps writing into it.
struct Slot {
  // Decides which of the fields below is meaningful; the Make helpers set only the field that
  // matches it.
  CefValueType type = VTYPE_NULL;
  bool b = false;
  int i = 0;
  double d = 0;
  CefString s;
  CefRefPtr<CefBinaryValue> binary;
  CefRefPtr<CefDictionaryValue> dict;
  CefRefPtr<CefListValue> list;
};

Slot NullSlot() { return Slot(); }

// Marks an absent key or index with VTYPE_INVALID rather than null, so GetType can tell the two
// apart while the typed getters still return their defaults.
Slot Missing() {
  Slot s;
  s.type = VTYPE_INVALID;
  return s;
}

Slot Make(bool v) { Slot s; s.type = VTYPE_BOOL; s.b = v; return s; }
Slot MakeInt(int v) { Slot s; s.type = VTYPE_INT; s.i = v; return s; }
Slot Make(double v) { Slot s; s.type = VTYPE_DOUBLE; s.d = v; return s; }
Slot Make(const CefString& v) { Slot s; s.type = VTYPE_STRING; s.s = v; return s; }
Slot Make(CefRefPtr<CefBinaryValue> v) {
  // A null pointer is stored as a null value, so the entry's type becomes VTYPE_NULL rather than
  // an empty binary or container.
  if (!v) return NullSlot();
  Slot s; s.type = VTYPE_BINARY; s.binary = v; return s;
}
Slot Make(CefRefPtr<CefDictionaryValue> v) {
  if (!v) return NullSlot();
  Slot s; s.type = VTYPE_DICTIONARY; s.dict = v; return s;
}
Slot Make(CefRefPtr<CefListValue> v) {
  if (!v) return NullSlot();
  Slot s; s.type = VTYPE_LIST; s.list = v; return s;
}

// Any type other than bool reads as false, missing entries included.
bool ReadBool(const Slot& s) { return s.type == VTYPE_BOOL && s.b; }
int ReadInt(const Slot& s) { return s.type == VTYPE_INT ? s.i : 0; }
double ReadDouble(const Slot& s) {
  if (s.type == VTYPE_DOUBLE) return s.d;
  // An int widens to double, so a slot holding 3 reads as 3.0; every other type reads as 0.
  if (s.type == VTYPE_INT) return s.i;
  return 0;
}
CefString ReadString(const Slot& s) {
  return s.type == VTYPE_STRING ? s.s : CefString();
}

// The plain copy already duplicates the scalars and the string, so only the shared pointers need
// replacing. Copy(false) keeps empty child containers, so the copy matches the source entry for
// entry.
Slot DeepCopy(const Slot& s) {
  Slot c = s;
  if (s.binary) c.binary = s.binary->Copy();
  if (s.dict) c.dict = s.dict->Copy(false);
  if (s.list) c.list = s.list->Copy();
  return c;
}

bool SlotsEqual(const Slot& a, const Slot& b) {
  // Types must match first, so an int 1 and a double 1.0 compare unequal.
  if (a.type != b.type) return false;
  switch (a.type) {
    case VTYPE_BOOL: return a.b == b.b;
    case VTYPE_INT: return a.i == b.i;
    case VTYPE_DOUBLE: return a.d == b.d;
    case VTYPE_STRING: return a.s == b.s;
    // Binaries and containers compare by content, recursing through IsEqual, not by identity.
    case VTYPE_BINARY: return a.binary->IsEqual(b.binary);
    case VTYPE_DICTIONARY: return a.dict->IsEqual(b.dict);
    case VTYPE_LIST: return a.list->IsEqual(b.list);
    // Null and invalid slots of the same type are equal.
    default: return true;
  }
}

Slot FromValue(CefRefPtr<CefValue> value);
CefRefPtr<CefValue> ToValue(const Slot& slot);

class ValueImpl : public CefValue {
 public:
  explicit ValueImpl(Slot slot) : slot_(std::move(slot)) {}

  bool IsValid() override { return true; }
  bool IsOwned() override { return false; }
  bool IsReadOnly() override { return false; }
  // Identity only. GetValue on a container returns a new wrapper on each call, so two reads of the
  // same entry are never the same.
  bool IsSame(CefRefPtr<CefValue> that) override { return that.get() == this; }
  bool IsEqual(CefRefPtr<CefValue> that) override {
    // The cast requires `that` to be a ValueImpl, which holds for values from CefValue::Create and
    // from the containers' GetValue.
    return that && SlotsEqual(slot_, static_cast<ValueImpl*>(that.get())->slot_);
  }
  CefRefPtr<CefValue> Copy() override { return new ValueImpl(DeepCopy(slot_)); }

  CefValueType GetType() override { return slot_.type; }
  bool GetBool() override { return ReadBool(slot_); }
  int GetInt() override { return ReadInt(slot_); }
  double GetDouble() override { return ReadDouble(slot_); }
  CefString GetString() override { return ReadString(slot_); }
  // Returns the shared object, so changes through it reach every holder of that slot; a slot of
  // another type returns null.
  CefRefPtr<CefBinaryValue> GetBinary() override { return slot_.binary; }
  CefRefPtr<CefDictionaryValue> GetDictionary() override { return slot_.dict; }
  CefRefPtr<CefListValue> GetList() override { return slot_.list; }

  bool SetNull() override { return Set(NullSlot()); }
  bool SetBool(bool v) override { return Set(Make(v)); }
  bool SetInt(int v) override { return Set(MakeInt(v)); }
  bool SetDouble(double v) override { return Set(Make(v)); }
  bool SetString(const CefString& v) override { return Set(Make(v)); }
  bool SetBinary(CefRefPtr<CefBinaryValue> v) override { return Set(Make(v)); }
  bool SetDictionary(CefRefPtr<CefDictionaryValue> v) override { return Set(Make(v)); }
  bool SetList(CefRefPtr<CefListValue> v) override { return Set(Make(v)); }

  const Slot& slot() const { return slot_; }

 private:
  // Replaces the whole slot, so switching the type drops the previous content.
  bool Set(Slot s) {
    slot_ = std::move(s);
    return true;
  }

  Slot slot_;
  IMPLEMENT_REFCOUNTING(ValueImpl);
};

Slot FromValue(CefRefPtr<CefValue> value) {
  // Copies the slot out of the value, so later scalar changes on `value` do not reach the
  // container, while any container it holds stays shared. A null pointer becomes a stored null.
  return value ? static_cast<ValueImpl*>(value.get())->slot() : NullSlot();
}

CefRefPtr<CefValue> ToValue(const Slot& slot) { return new ValueImpl(slot); }

class BinaryImpl : public CefBinaryValue {
 public:
  // Copies the bytes, so the caller's buffer need not outlive this object.
  BinaryImpl(const void* data, size_t size)
      : bytes_(static_cast<const char*>(data), static_cast<const char*>(data) + size) {}

  bool IsValid() override { return true; }
  bool IsOwned() override { return false; }
  bool IsSame(CefRefPtr<CefBinaryValue> that) override { return that.get() == this; }
  bool IsEqual(CefRefPtr<CefBinaryValue> that) override {
    return that && static_cast<BinaryImpl*>(that.get())->bytes_ == bytes_;
  }
  CefRefPtr<CefBinaryValue> Copy() override {
    return new BinaryImpl(bytes_.data(), bytes_.size());
  }
  size_t GetSize() override { return bytes_.size(); }
  size_t GetData(void* buffer, size_t buffer_size, size_t data_offset) override {
    // A null buffer, or an offset at or past the end, copies nothing and returns 0.
    if (!buffer || data_offset >= bytes_.size())
      return 0;
    // Copies at most what remains after the offset: with 10 bytes, offset 4 and a 100-byte buffer,
    // 6 bytes are copied and 6 is returned.
    size_t n = std::min(buffer_size, bytes_.size() - data_offset);
    std::memcpy(buffer, bytes_.data() + data_offset, n);
    return n;
  }

 private:
  std::vector<char> bytes_;
  IMPLEMENT_REFCOUNTING(BinaryImpl);
};

class DictionaryImpl : public CefDictionaryValue {
 public:
  bool IsValid() override { return true; }
  bool IsOwned() override { return false; }
  bool IsReadOnly() override { return false; }
  bool IsSame(CefRefPtr<CefDictionaryValue> that) override { return that.get() == this; }
  bool IsEqual(CefRefPtr<CefDictionaryValue> that) override {
    if (!that) return false;
    auto& other = static_cast<DictionaryImpl*>(that.get())->map_;
    if (other.size() != map_.size()) return false;
    // Both maps are sorted by key and have equal sizes, so walking them in step pairs each key
    // with its counterpart; any mismatch in a key or a value fails.
    for (auto a = map_.begin(), b = other.begin(); a != map_.end(); ++a, ++b) {
      if (a->first != b->first || !SlotsEqual(a->second, b->second))
        return false;
    }
    return true;
  }
  CefRefPtr<CefDictionaryValue> Copy(bool exclude_empty_children) override {
    CefRefPtr<DictionaryImpl> copy = new DictionaryImpl();
    for (const auto& entry : map_) {
      Slot s = DeepCopy(entry.second);
      // When asked, empty child dictionaries and lists are dropped, so {a:{}, b:[1]} copies as
      // {b:[1]}.
      if (exclude_empty_children &&
          ((s.dict && s.dict->GetSize() == 0) || (s.list && s.list->GetSize() == 0)))
        continue;
      // A kept child dictionary is copied again with the flag so that its own empty children are
      // pruned; lists are not pruned inside.
      if (s.dict && exclude_empty_children)
        s.dict = s.dict->Copy(true);
      copy->map_[entry.first] = s;
    }
    return copy.get();
  }

  size_t GetSize() override { return map_.size(); }
  bool Clear() override { map_.clear(); return true; }
  bool HasKey(const CefString& key) override { return map_.count(key.ToString()) > 0; }
  bool GetKeys(KeyList& keys) override {
    // Appends to `keys` without clearing it, in sorted UTF-8 order.
    for (const auto& entry : map_)
      keys.push_back(entry.first);
    return true;
  }
  // Returns false when the key was not present.
  bool Remove(const CefString& key) override { return map_.erase(key.ToString()) > 0; }

  CefValueType GetType(const CefString& key) override {
    const Slot* s = Find(key);
    return s ? s->type : VTYPE_INVALID;
  }
  CefRefPtr<CefValue> GetValue(const CefString& key) override {
    const Slot* s = Find(key);
    // Returns null for a missing key; otherwise a new wrapper around a copy of the slot.
    return s ? ToValue(*s) : nullptr;
  }
  bool GetBool(const CefString& key) override { return ReadBool(Get(key)); }
  int GetInt(const CefString& key) override { return ReadInt(Get(key)); }
  double GetDouble(const CefString& key) override { return ReadDouble(Get(key)); }
  CefString GetString(const CefString& key) override { return ReadString(Get(key)); }
  // A missing key or a slot of another type yields null.
  CefRefPtr<CefBinaryValue> GetBinary(const CefString& key) override { return Get(key).binary; }
  CefRefPtr<CefDictionaryValue> GetDictionary(const CefString& key) override { return Get(key).dict; }
  CefRefPtr<CefListValue> GetList(const CefString& key) override { return Get(key).list; }

  bool SetValue(const CefString& key, CefRefPtr<CefValue> value) override {
    // Stores a copy of the value's slot, so later setters on `value` leave this entry alone; a
    // null `value` stores null.
    return Set(key, FromValue(value));
  }
  bool SetNull(const CefString& key) override { return Set(key, NullSlot()); }
  bool SetBool(const CefString& key, bool v) override { return Set(key, Make(v)); }
  bool SetInt(const CefString& key, int v) override { return Set(key, MakeInt(v)); }
  bool SetDouble(const CefString& key, double v) override { return Set(key, Make(v)); }
  bool SetString(const CefString& key, const CefString& v) override { return Set(key, Make(v)); }
  bool SetBinary(const CefString& key, CefRefPtr<CefBinaryValue> v) override { return Set(key, Make(v)); }
  bool SetDictionary(const CefString& key, CefRefPtr<CefDictionaryValue> v) override {
    return Set(key, Make(v));
  }
  bool SetList(const CefString& key, CefRefPtr<CefListValue> v) override { return Set(key, Make(v)); }

 private:
  const Slot* Find(const CefString& key) const {
    auto it = map_.find(key.ToString());
    return it == map_.end() ? nullptr : &it->second;
  }
  // Returns by value so that the Read helpers handle the Missing slot and real entries alike.
  Slot Get(const CefString& key) const {
    const Slot* s = Find(key);
    return s ? *s : Missing();
  }
  bool Set(const CefString& key, Slot s) {
    // Inserts or overwrites, so setting an existing key replaces its value.
    map_[key.ToString()] = std::move(s);
    return true;
  }

  // UTF-8 keys, so that the order is that of Chromium's dictionaries.
  std::map<std::string, Slot> map_;
  IMPLEMENT_REFCOUNTING(DictionaryImpl);
};

class ListImpl : public CefListValue {
 public:
  bool IsValid() override { return true; }
  bool IsOwned() override { return false; }
  bool IsReadOnly() override { return false; }
  bool IsSame(CefRefPtr<CefListValue> that) override { return that.get() == this; }
  bool IsEqual(CefRefPtr<CefListValue> that) override {
    if (!that) return false;
    auto& other = static_cast<ListImpl*>(that.get())->items_;
    if (other.size() != items_.size()) return false;
    for (size_t i = 0; i < items_.size(); ++i) {
      if (!SlotsEqual(items_[i], other[i]))
        return false;
    }
    return true;
  }
  // Each item is deep-copied, so the copy shares no containers with this list.
  CefRefPtr<CefListValue> Copy() override {
    CefRefPtr<ListImpl> copy = new ListImpl();
    for (const auto& item : items_)
      copy->items_.push_back(DeepCopy(item));
    return copy.get();
  }

  // Growing fills the new positions with null slots, and shrinking drops the tail.
  bool SetSize(size_t size) override { items_.resize(size); return true; }
  size_t GetSize() override { return items_.size(); }
  bool Clear() override { items_.clear(); return true; }
  bool Remove(size_t index) override {
    if (index >= items_.size()) return false;
    // Later items shift down by one index.
    items_.erase(items_.begin() + index);
    return true;
  }

  CefValueType GetType(size_t index) override {
    return index < items_.size() ? items_[index].type : VTYPE_INVALID;
  }
  CefRefPtr<CefValue> GetValue(size_t index) override {
    return index < items_.size() ? ToValue(items_[index]) : nullptr;
  }
  bool GetBool(size_t index) override { return ReadBool(Get(index)); }
  int GetInt(size_t index) override { return ReadInt(Get(index)); }
  double GetDouble(size_t index) override { return ReadDouble(Get(index)); }
  CefString GetString(size_t index) override { return ReadString(Get(index)); }
  CefRefPtr<CefBinaryValue> GetBinary(size_t index) override { return Get(index).binary; }
  CefRefPtr<CefDictionaryValue> GetDictionary(size_t index) override { return Get(index).dict; }
  CefRefPtr<CefListValue> GetList(size_t index) override { return Get(index).list; }

  bool SetValue(size_t index, CefRefPtr<CefValue> value) override {
    return Set(index, FromValue(value));
  }
  bool SetNull(size_t index) override { return Set(index, NullSlot()); }
  bool SetBool(size_t index, bool v) override { return Set(index, Make(v)); }
  bool SetInt(size_t index, int v) override { return Set(index, MakeInt(v)); }
  bool SetDouble(size_t index, double v) override { return Set(index, Make(v)); }
  bool SetString(size_t index, const CefString& v) override { return Set(index, Make(v)); }
  bool SetBinary(size_t index, CefRefPtr<CefBinaryValue> v) override { return Set(index, Make(v)); }
  bool SetDictionary(size_t index, CefRefPtr<CefDictionaryValue> v) override {
    return Set(index, Make(v));
  }
  bool SetList(size_t index, CefRefPtr<CefListValue> v) override { return Set(index, Make(v)); }

 private:
  Slot Get(size_t index) const {
    // Out-of-range indexes read as Missing, so the typed getters return their defaults.
    return index < items_.size() ? items_[index] : Missing();
  }
  bool Set(size_t index, Slot s) {
    // Setting past the end grows the list: with size 2, SetInt(5, 7) gives size 6 and leaves
    // indexes 2 to 4 null.
    if (index >= items_.size())
      items_.resize(index + 1);
    items_[index] = std::move(s);
    return true;
  }

  std::vector<Slot> items_;
  IMPLEMENT_REFCOUNTING(ListImpl);
};

}  // namespace

// A new value starts as null.
CefRefPtr<CefValue> CefValue::Create() { return new ValueImpl(NullSlot()); }

CefRefPtr<CefBinaryValue> CefBinaryValue::Create(const void* data, size_t data_size) {
  // Null data is accepted only with size zero, which yields an empty binary; null data with a
  // nonzero size returns null.
  if (!data && data_size)
    return nullptr;
  return new BinaryImpl(data, data_size);
}

CefRefPtr<CefDictionaryValue> CefDictionaryValue::Create() { return new DictionaryImpl(); }

CefRefPtr<CefListValue> CefListValue::Create() { return new ListImpl(); }
