// Rich text (RTF) to plain text.
#include "platform/rich_text.h"

#include <cstdint>
#include <stdexcept>

#include "platform/encoding_utilities.h"

namespace {

bool IsAsciiLetter(int c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsAsciiDigit(int c) {
  return c >= '0' && c <= '9';
}

bool IsAsciiLetterOrDigit(int c) {
  return IsAsciiLetter(c) || IsAsciiDigit(c);
}

// The value of an ASCII hexadecimal digit; -1 for any other byte.
int HexDigitValue(int c) {
  if (IsAsciiDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsLineBreak(std::int64_t u) {
  return u == '\r' || u == '\n';
}

// Position of the first "u" (either case) in the word directly followed by an
// optional "-" and a decimal digit; npos when there is none.
std::size_t FindUnicodeEscape(const std::string& word) {
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (word[i] != 'u' && word[i] != 'U') {
      continue;
    }
    std::size_t j = i + 1;
    if (j < word.size() && word[j] == '-') {
      ++j;
    }
    if (j < word.size() && IsAsciiDigit(word[j])) {
      return i;
    }
  }
  return std::string::npos;
}

// Position of the first "uc" (either case) in the word directly followed by a
// decimal digit; npos when there is none.
std::size_t FindUnicodeSkip(const std::string& word) {
  for (std::size_t i = 0; i + 2 < word.size(); ++i) {
    if ((word[i] == 'u' || word[i] == 'U') && (word[i + 1] == 'c' || word[i + 1] == 'C') &&
        IsAsciiDigit(word[i + 2])) {
      return i;
    }
  }
  return std::string::npos;
}

// The optional sign and the digits from position i on.
std::string NumberAt(const std::string& word, std::size_t i) {
  std::size_t end = i;
  if (end < word.size() && word[end] == '-') {
    ++end;
  }
  while (end < word.size() && IsAsciiDigit(word[end])) {
    ++end;
  }
  return word.substr(i, end - i);
}

class Converter {
 public:
  Converter(std::istream& stream, bool compact) : stream_(stream), compact_(compact) {}

  std::string Run() {
    char byte = 0;
    while (!finished_ && stream_.get(byte)) {
      Step(static_cast<unsigned char>(byte));
    }
    return WideToUtf8(output_);
  }

 private:
  void Step(int c) {
    swallow_space_ = false;
    if (reading_word_) {
      if (IsAsciiLetterOrDigit(c) ||
          (c == '-' && !word_.empty() && IsAsciiLetter(static_cast<unsigned char>(word_.back())))) {
        word_ += static_cast<char>(c);
        return;
      }
      ActOnWord();
      swallow_space_ = true;
      reading_word_ = false;
      if (finished_) {
        return;
      }
    }
    Handle(c);
  }

  void Handle(int c) {
    if (c == '{' || c == '}' || c == '\r' || c == '\n') {
      return;
    }
    if (c != '\\') {
      Emit(c);
      return;
    }
    const int next = stream_.peek();
    if (next == std::char_traits<char>::eof()) {
      return;
    }
    if (IsAsciiLetterOrDigit(next)) {
      reading_word_ = true;
      word_.clear();
    } else if (next == '\\' || next == '{' || next == '}' || next == '\r' || next == '\n') {
      stream_.get();
      Emit(next);
    } else if (next == '-' || next == '_') {
      stream_.get();
      Emit('-');
    } else if (next == '~') {
      stream_.get();
      Emit(' ');
    } else if (next == '\'') {
      stream_.get();
      // The two bytes after it are taken; the value is read up to the first
      // that is not a hexadecimal digit (no sign, no blanks).
      int value = -1;
      bool reading = true;
      char digit = 0;
      for (int i = 0; i < 2 && stream_.get(digit); ++i) {
        const int d = HexDigitValue(static_cast<unsigned char>(digit));
        reading = reading && d >= 0;
        if (reading) value = (value < 0 ? 0 : value * 16) + d;
      }
      if (value < 0) throw std::invalid_argument("RTF hex escape without a hexadecimal digit");
      Emit(value);
    }
    // Anything else: nothing; the byte stays in the input.
  }

  void ActOnWord() {
    if (word_ == "pard") {
      started_ = true;
      return;
    }
    if (word_ == "par" || word_ == "line") {
      Emit('\n');
      return;
    }
    const std::size_t unicode = FindUnicodeEscape(word_);
    if (unicode != std::string::npos) {
      std::int64_t n = std::stoi(NumberAt(word_, unicode + 1));
      if (n < 0) {
        n += 65536;
      }
      EmitUnicode(n);
      skip_count_ = unicode_skip_;
      return;
    }
    const std::size_t skip = FindUnicodeSkip(word_);
    if (skip != std::string::npos) {
      unicode_skip_ = std::stoi(NumberAt(word_, skip + 2));
    }
  }

  // Steps 1 to 3 of emitting a unit: false when the unit is dropped.
  bool Survives(std::int64_t u) {
    if (u == 0 || !started_) {
      return false;
    }
    if (u == ' ' && swallow_space_) {
      return false;
    }
    if (skip_count_ > 0) {
      --skip_count_;
      return false;
    }
    return true;
  }

  // Steps 4 and 5. The compact output is the first line that holds text:
  // a line of spaces before it is blank, so it is dropped with its break.
  void AppendOrFinish(std::int64_t u) {
    if (compact_ && IsLineBreak(u)) {
      if (line_holds_text_) {
        finished_ = true;
      } else {
        output_.clear();
      }
      return;
    }
    Append(u);
  }

  void Append(std::int64_t u) {
    output_ += static_cast<wchar_t>(static_cast<std::uint16_t>(u));
    if (IsLineBreak(u)) {
      line_holds_text_ = false;
    } else if (u != ' ') {
      line_holds_text_ = true;
    }
  }

  void Emit(std::int64_t u) {
    if (finished_ || !Survives(u)) {
      return;
    }
    AppendOrFinish(u);
  }

  void EmitUnicode(std::int64_t n) {
    if (finished_) {
      return;
    }
    if (n >= 65536) {
      const std::int64_t high = n >> 16;
      if (Survives(high)) {
        AppendOrFinish(high);
      }
      if (finished_) {
        return;
      }
    }
    const std::int64_t low = ((n % 65536) + 65536) % 65536;
    if (low == 0) {
      return;
    }
    if (!started_ || skip_count_ > 0) {
      return;  // the pending skip count is replaced by the caller, not decreased
    }
    AppendOrFinish(low);
  }

  std::istream& stream_;
  const bool compact_;
  std::wstring output_;
  bool reading_word_ = false;
  std::string word_;
  bool started_ = false;
  // The line being written holds a unit other than a space.
  bool line_holds_text_ = false;
  std::int64_t skip_count_ = 0;
  std::int64_t unicode_skip_ = 0;
  bool swallow_space_ = false;
  bool finished_ = false;
};

}  // namespace

std::string RtfToPlainText(std::istream& stream, bool compact) {
  return Converter(stream, compact).Run();
}
