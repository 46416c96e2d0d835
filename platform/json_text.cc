#include "platform/json_text.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <json/reader.h>
#include <json/value.h>
#include <json/writer.h>

bool ParseJsonText(const std::string& text, Json::Value* root) {
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  bool parsed = false;
  try {
    parsed = reader->parse(text.data(), text.data() + text.size(), root, nullptr);
  } catch (const Json::Exception&) {
    // Past its nesting limit the reader throws instead of failing.
    parsed = false;
  }
  if (!parsed) *root = Json::Value();
  return parsed;
}

namespace {

// Both forms are written here rather than by jsoncpp's writers, which copy
// every member name and look each member up again by it; the text is theirs
// to the byte. Numbers and strings beyond ASCII are still quoted by jsoncpp.

bool HasComment(const Json::Value& value) {
  return value.hasComment(Json::commentBefore) || value.hasComment(Json::commentAfterOnSameLine) ||
         value.hasComment(Json::commentAfter);
}

// Met a comment, whose placement is left to jsoncpp's styled writer.
struct CommentFound {};

void AppendQuoted(std::string& out, const char* begin, const char* end) {
  bool plain = true;
  for (const char* c = begin; c != end; ++c) {
    const unsigned char byte = static_cast<unsigned char>(*c);
    if (byte >= 0x80) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
      Json::FastWriter writer;
      writer.omitEndingLineFeed();
      out += writer.write(Json::Value(begin, end));
#pragma GCC diagnostic pop
      return;
    }
    if (byte < 0x20 || byte == '"' || byte == '\\') plain = false;
  }
  out += '"';
  if (plain) {
    out.append(begin, end);
  } else {
    static const char kHex[] = "0123456789abcdef";
    for (const char* c = begin; c != end; ++c) {
      switch (*c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
          if (static_cast<unsigned char>(*c) < 0x20) {
            out += "\\u00";
            out += kHex[(*c >> 4) & 0xf];
            out += kHex[*c & 0xf];
          } else {
            out += *c;
          }
      }
    }
  }
  out += '"';
}

// Anything but an array or an object.
void AppendScalar(std::string& out, const Json::Value& value) {
  switch (value.type()) {
    case Json::nullValue: out += "null"; break;
    case Json::intValue: out += Json::valueToString(value.asLargestInt()); break;
    case Json::uintValue: out += Json::valueToString(value.asLargestUInt()); break;
    case Json::realValue: out += Json::valueToString(value.asDouble()); break;
    case Json::booleanValue: out += value.asBool() ? "true" : "false"; break;
    case Json::stringValue: {
      const char* begin = nullptr;
      const char* end = nullptr;
      if (value.getString(&begin, &end)) AppendQuoted(out, begin, end);
      break;
    }
    default: break;
  }
}

void AppendCompact(std::string& out, const Json::Value& value) {
  if (value.isArray()) {
    out += '[';
    const Json::ArrayIndex size = value.size();
    for (Json::ArrayIndex i = 0; i < size; ++i) {
      if (i > 0) out += ',';
      AppendCompact(out, value[i]);
    }
    out += ']';
  } else if (value.isObject()) {
    out += '{';
    for (auto member = value.begin(); member != value.end(); ++member) {
      if (member != value.begin()) out += ',';
      const char* end = nullptr;
      const char* name = member.memberName(&end);
      AppendQuoted(out, name, end);
      out += ':';
      AppendCompact(out, *member);
    }
    out += '}';
  } else {
    AppendScalar(out, value);
  }
}

// The styled layout: three spaces per level; an array on one line ("[ a, b ]")
// when it has fewer than 25 elements, none of them a non-empty array or
// object, and the line stays under 74 characters.
class StyledText {
 public:
  using Write = std::function<void(const char* data, std::size_t size)>;

  // With a write, the text goes to it in pieces and Text gives "".
  explicit StyledText(const Write* write = nullptr) : _write(write) {}

  std::string Text(const Json::Value& root) {
    Append(root);
    _out += '\n';
    Hand();
    return std::move(_out);
  }

 private:
  static constexpr Json::ArrayIndex kRightMargin = 74;
  static constexpr int kIndentSize = 3;
  static constexpr std::size_t kPieceSize = 64 * 1024;

  void Hand() {
    if (_write == nullptr || _out.empty()) return;
    (*_write)(_out.data(), _out.size());
    _last = _out.back();
    _out.clear();
  }

  // A new line at the current level, unless the text already ends in a space.
  void Indent() {
    const char last = _out.empty() ? _last : _out.back();
    if (last != '\0') {
      if (last == ' ') return;
      if (last != '\n') _out += '\n';
    }
    _out.append(static_cast<std::size_t>(_level * kIndentSize), ' ');
  }

  void Append(const Json::Value& value) {
    if (HasComment(value)) throw CommentFound();
    // Not while a one-line array is tried: it may be taken back.
    if (_oneLine == 0 && _out.size() >= kPieceSize) Hand();
    if (value.isArray()) {
      AppendArray(value);
    } else if (value.isObject()) {
      AppendObject(value);
    } else {
      AppendScalar(_out, value);
    }
  }

  void AppendObject(const Json::Value& value) {
    if (value.empty()) {
      _out += "{}";
      return;
    }
    Indent();
    _out += '{';
    ++_level;
    for (auto member = value.begin(); member != value.end(); ++member) {
      if (member != value.begin()) _out += ',';
      const char* end = nullptr;
      const char* name = member.memberName(&end);
      // The name is quoted as a C string: it ends at its first NUL.
      const char* nul = std::find(name, end, '\0');
      Indent();
      AppendQuoted(_out, name, nul);
      _out += " : ";
      Append(*member);
    }
    --_level;
    Indent();
    _out += '}';
  }

  void AppendArray(const Json::Value& value) {
    const Json::ArrayIndex size = value.size();
    if (size == 0) {
      _out += "[]";
      return;
    }
    bool multiLine = size * 3 >= kRightMargin;
    for (Json::ArrayIndex i = 0; i < size && !multiLine; ++i) {
      const Json::Value& child = value[i];
      multiLine = (child.isArray() || child.isObject()) && !child.empty();
    }
    if (!multiLine) {
      const std::size_t start = _out.size();
      ++_oneLine;
      _out += "[ ";
      for (Json::ArrayIndex i = 0; i < size; ++i) {
        if (i > 0) _out += ", ";
        Append(value[i]);
      }
      _out += " ]";
      --_oneLine;
      if (_out.size() - start < kRightMargin) return;
      _out.resize(start);
    }
    Indent();
    _out += '[';
    ++_level;
    for (Json::ArrayIndex i = 0; i < size; ++i) {
      if (i > 0) _out += ',';
      Indent();
      Append(value[i]);
    }
    --_level;
    Indent();
    _out += ']';
  }

  const Write* _write;
  std::string _out;
  // The last character handed to _write; NUL before any (the text has none).
  char _last = '\0';
  int _level = 0;
  // One-line array attempts under way.
  int _oneLine = 0;
};

}  // namespace

std::string StyledJsonText(const Json::Value& value) {
  try {
    return StyledText().Text(value);
  } catch (const CommentFound&) {
    // The styled writer is the one whose layout the files have always had.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::StyledWriter writer;
    return writer.write(value);
#pragma GCC diagnostic pop
  }
}

bool WriteStyledJsonText(const Json::Value& value,
                         const std::function<void(const char* data, std::size_t size)>& write) {
  try {
    StyledText(&write).Text(value);
    return true;
  } catch (const CommentFound&) {
    return false;
  }
}

std::string CompactJsonText(const Json::Value& value) {
  std::string out;
  AppendCompact(out, value);
  out += '\n';
  return out;
}

std::string JsonText(const Json::Value& value) {
  return value.isString() ? value.asString() : std::string();
}

std::int64_t JsonInt64(const Json::Value& value) {
  if (value.isInt64()) return value.asInt64();
  if (value.isUInt64()) return static_cast<std::int64_t>(value.asUInt64());
  if (value.isDouble()) {
    const double d = value.asDouble();
    if (d > -9.2e18 && d < 9.2e18) return static_cast<std::int64_t>(d);
  }
  return 0;
}
