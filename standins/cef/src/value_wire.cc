/*
 * Turns a command name and its argument list into a flat byte string and back. Writer appends each
 * value as a type byte and then its payload: integers, lengths and doubles are little-endian
 * fixed-width fields; strings, binaries and dictionary keys are a 32-bit length followed by the
 * bytes; lists and dictionaries carry a 32-bit element count followed by their elements, written
 * recursively. Reader walks the same layout with a cursor into a borrowed input string. Each read
 * checks the remaining length first and reports failure as false, which every caller passes
 * straight up. EncodeCommand and DecodeCommand frame one name and one list, and the decoder also
 * requires that the input is consumed exactly.
 */
#include "standins/cef/src/value_wire.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace cefstandin {
namespace {

// Nesting beyond this is refused when reading, so a damaged stream cannot
// exhaust the stack.
const int kMaxDepth = 512;

// Appends to a single growing string and never fails; callers take the result with out() once
// writing is done.
class Writer {
 public:
  void Byte(uint8_t b) { out_.push_back(static_cast<char>(b)); }
  // Little-endian regardless of the host: 0x01020304 becomes the bytes 04 03 02 01.
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i)
      Byte(static_cast<uint8_t>(v >> (8 * i)));
  }
  void Bytes(const void* data, size_t size) {
    // The length goes first so the reader knows how many bytes to take as one field.
    U32(static_cast<uint32_t>(size));
    out_.append(static_cast<const char*>(data), size);
  }
  void Text(const CefString& s) {
    // Strings travel as UTF-8 whatever CefString's internal character width is.
    const std::string utf8 = s.ToString();
    Bytes(utf8.data(), utf8.size());
  }
  void Double(double d) {
    uint64_t bits;
    // memcpy copies the double's bit pattern into an integer, which is then written low byte first
    // like U32, so the reader rebuilds exactly the same bits.
    std::memcpy(&bits, &d, sizeof bits);
    for (int i = 0; i < 8; ++i)
      Byte(static_cast<uint8_t>(bits >> (8 * i)));
  }

  void List(CefRefPtr<CefListValue> list, int depth) {
    const size_t size = list->GetSize();
    U32(static_cast<uint32_t>(size));
    for (size_t i = 0; i < size; ++i)
      Value(list->GetValue(i), depth);
  }
  void Dictionary(CefRefPtr<CefDictionaryValue> dict, int depth) {
    CefDictionaryValue::KeyList keys;
    // GetKeys yields the sorted order of the map in values.cc, so dictionaries with equal contents
    // encode to equal bytes.
    dict->GetKeys(keys);
    U32(static_cast<uint32_t>(keys.size()));
    for (const auto& key : keys) {
      Text(key);
      Value(dict->GetValue(key), depth);
    }
  }
  // A container nested deeper than the reader accepts (only a container
  // holding itself gets there) is written as null.
  void Value(CefRefPtr<CefValue> value, int depth) {
    CefValueType type = value->GetType();
    if (depth >= kMaxDepth && (type == VTYPE_LIST || type == VTYPE_DICTIONARY))
      type = VTYPE_NULL;
    // The type byte is written even for null, which then has no payload.
    Byte(static_cast<uint8_t>(type));
    switch (type) {
      case VTYPE_BOOL: Byte(value->GetBool() ? 1 : 0); break;
      // The int goes out as its 32-bit pattern and Reader casts it back to int32_t, so -1 is sent
      // as FF FF FF FF and comes back as -1.
      case VTYPE_INT: U32(static_cast<uint32_t>(value->GetInt())); break;
      case VTYPE_DOUBLE: Double(value->GetDouble()); break;
      case VTYPE_STRING: Text(value->GetString()); break;
      case VTYPE_BINARY: {
        CefRefPtr<CefBinaryValue> binary = value->GetBinary();
        // The interface only offers a copying GetData, so the bytes are pulled into a local buffer
        // first; the call is skipped when there is nothing to copy.
        std::vector<char> data(binary->GetSize());
        if (!data.empty())
          binary->GetData(data.data(), data.size(), 0);
        Bytes(data.data(), data.size());
        break;
      }
      // Depth rises only on entering a container, so scalars never count toward the limit.
      case VTYPE_DICTIONARY: Dictionary(value->GetDictionary(), depth + 1); break;
      case VTYPE_LIST: List(value->GetList(), depth + 1); break;
      // Null and every other type leave just the type byte.
      default: break;
    }
  }

  std::string& out() { return out_; }

 private:
  std::string out_;
};

// Holds the input by reference, so the string must outlive the Reader. `pos_` only moves forward
// and never passes in_.size().
class Reader {
 public:
  explicit Reader(const std::string& in) : in_(in) {}

  bool Byte(uint8_t* b) {
    // Comparing pos_ + n with the size suffices because pos_ never exceeds the size.
    if (pos_ + 1 > in_.size()) return false;
    *b = static_cast<uint8_t>(in_[pos_++]);
    return true;
  }
  bool U32(uint32_t* v) {
    if (pos_ + 4 > in_.size()) return false;
    *v = 0;
    for (int i = 0; i < 4; ++i)
      *v |= static_cast<uint32_t>(static_cast<uint8_t>(in_[pos_ + i])) << (8 * i);
    pos_ += 4;
    return true;
  }
  bool Bytes(std::string* s) {
    uint32_t size;
    // The check is size > remaining rather than pos_ + size > length, so a huge declared size
    // cannot wrap the sum.
    if (!U32(&size) || size > in_.size() - pos_) return false;
    s->assign(in_, pos_, size);
    pos_ += size;
    return true;
  }
  bool Double(double* d) {
    if (pos_ + 8 > in_.size()) return false;
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
      bits |= static_cast<uint64_t>(static_cast<uint8_t>(in_[pos_ + i])) << (8 * i);
    pos_ += 8;
    std::memcpy(d, &bits, sizeof bits);
    return true;
  }

  bool List(CefRefPtr<CefListValue> list, int depth) {
    uint32_t size;
    // Every element takes at least its type byte, so a count larger than the bytes left cannot be
    // valid. Refusing it here keeps SetSize from allocating billions of slots for a tiny input.
    if (!U32(&size) || size > in_.size() - pos_) return false;
    list->SetSize(size);
    for (uint32_t i = 0; i < size; ++i) {
      CefRefPtr<CefValue> value;
      if (!Value(&value, depth)) return false;
      list->SetValue(i, value);
    }
    return true;
  }
  bool Dictionary(CefRefPtr<CefDictionaryValue> dict, int depth) {
    uint32_t size;
    if (!U32(&size)) return false;
    for (uint32_t i = 0; i < size; ++i) {
      std::string key;
      CefRefPtr<CefValue> value;
      if (!Bytes(&key) || !Value(&value, depth)) return false;
      // A repeated key overwrites the earlier entry, so the last one wins.
      dict->SetValue(key, value);
    }
    return true;
  }
  bool Value(CefRefPtr<CefValue>* out, int depth) {
    // Checked before the type byte is read. Together with the writer turning over-deep containers
    // into null, this bounds the recursion.
    if (depth > kMaxDepth) return false;
    uint8_t type;
    if (!Byte(&type)) return false;
    CefRefPtr<CefValue> value = CefValue::Create();
    switch (type) {
      case VTYPE_NULL: break;
      case VTYPE_BOOL: {
        uint8_t b;
        if (!Byte(&b)) return false;
        value->SetBool(b != 0);
        break;
      }
      case VTYPE_INT: {
        uint32_t v;
        if (!U32(&v)) return false;
        value->SetInt(static_cast<int32_t>(v));
        break;
      }
      case VTYPE_DOUBLE: {
        double d;
        if (!Double(&d)) return false;
        value->SetDouble(d);
        break;
      }
      case VTYPE_STRING: {
        std::string s;
        if (!Bytes(&s)) return false;
        value->SetString(s);
        break;
      }
      case VTYPE_BINARY: {
        std::string s;
        if (!Bytes(&s)) return false;
        value->SetBinary(CefBinaryValue::Create(s.data(), s.size()));
        break;
      }
      case VTYPE_DICTIONARY: {
        CefRefPtr<CefDictionaryValue> dict = CefDictionaryValue::Create();
        if (!Dictionary(dict, depth + 1)) return false;
        value->SetDictionary(dict);
        break;
      }
      case VTYPE_LIST: {
        CefRefPtr<CefListValue> list = CefListValue::Create();
        if (!List(list, depth + 1)) return false;
        value->SetList(list);
        break;
      }
      // Any type byte without a case here fails the whole decode.
      default:
        return false;
    }
    *out = value;
    return true;
  }

  bool AtEnd() const { return pos_ == in_.size(); }

 private:
  const std::string& in_;
  size_t pos_ = 0;
};

}  // namespace

std::string EncodeCommand(const std::string& name, CefRefPtr<CefListValue> args) {
  Writer writer;
  writer.Bytes(name.data(), name.size());
  // A null argument list is sent as an empty one, so the decoder always finds a list.
  writer.List(args ? args : CefListValue::Create(), 0);
  return std::move(writer.out());
}

bool DecodeCommand(const std::string& bytes, std::string* name,
                   CefRefPtr<CefListValue>* args) {
  Reader reader(bytes);
  CefRefPtr<CefListValue> list = CefListValue::Create();
  // AtEnd rejects trailing bytes. On failure `name` may already hold the decoded name, while
  // `args` is left untouched.
  if (!reader.Bytes(name) || !reader.List(list, 0) || !reader.AtEnd())
    return false;
  *args = list;
  return true;
}

}  // namespace cefstandin
