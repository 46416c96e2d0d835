// Text, path and URL tests: the documented examples, table by table.
#include "platform/text_utilities.h"

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/command_line_for_tests.h"

namespace {

struct Case {
  const char* input;
  const char* expected;
};

using Lines = std::vector<std::string>;

TEST(TextUtilitiesTest, NormalizeSlashes) {
  EXPECT_EQ(NormalizeSlashes("C:\\a\\b/c"), "C:/a/b/c");
  EXPECT_EQ(NormalizeSlashes(""), "");
}

TEST(TextUtilitiesTest, PathExtension) {
  const Case cases[] = {
      {"archive.tar.gz", "gz"},
      {"C:/a.b/file", "b/file"},
      {"C:/dir/file", ""},
      {"", ""},
      {"Name.VEXA", "VEXA"},
      {"trailing.", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathExtension(c.input), c.expected) << c.input;
  }
}

TEST(TextUtilitiesTest, PathFileName) {
  const Case cases[] = {
      {"C:\\dir\\a.txt", "a.txt"},
      {"C:/dir/a.txt", "a.txt"},
      {"a.txt", "a.txt"},
      {"/a/b/", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathFileName(c.input), c.expected) << c.input;
  }
}

TEST(TextUtilitiesTest, PathBaseName) {
  const Case cases[] = {
      {"name", "name"},                          // no separator, no dot
      {"a.b.c", "a.b"},                          // no separator
      {".hidden", ""},                           // no separator, leading dot
      {"C:/dir/name", "name"},                   // separator, no dot
      {"/dir/.hidden", ""},                      // dot after separator
      {"C:\\Docs\\Plan.old.vexaTpl", "Plan.old"},
      {"C:/Docs/Plan.old.vexaTpl", "Plan.old"},
      {"dir.x/name", "name"},                    // dot in a folder name
      {"application/pdf", "pdf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathBaseName(c.input), c.expected) << c.input;
  }
}

TEST(TextUtilitiesTest, PathParent) {
  const Case cases[] = {
      {"file.txt", "file.txt"},
      {"/a/b/", "/a/b"},
      {"C:\\dir\\a.txt", "C:\\dir"},
      {"C:/dir/a.txt", "C:/dir"},
      {"/a", ""},
      // A drive's root and a share keep no separator of their own.
      {"C:\\", "C:"},
      {"\\\\server\\share", "\\\\server"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathParent(c.input), c.expected) << c.input;
  }
}

TEST(TextUtilitiesTest, JoinPath) {
  EXPECT_EQ(JoinPath("a/", "b"), "a//b");
  EXPECT_EQ(JoinPath("a", "/b"), "a//b");
  EXPECT_EQ(JoinPath("C:/x", "y.txt"), "C:/x/y.txt");
  EXPECT_EQ(JoinPath("", ""), "/");
}

TEST(TextUtilitiesTest, UrlSchemeAndHost) {
  struct UrlCase {
    const char* url;
    const char* scheme;
    const char* host;
  };
  const UrlCase cases[] = {
      {"LOCAL://Editor/index.html", "local", "editor"},
      {"relative://a.b.c/x", "relative", "a"},
      {"http://vexatimeline/index.html", "http", "vexatimeline"},
      {"http://my-host_1:8080/x", "http", "my-host_1"},
      {"vexaEmbedded://attachments/A1B2", "vexaembedded", "attachments"},
      {"no scheme here", "", ""},
      {"", "", ""},
      {"file:///C:/x", "file", ""},
  };
  for (const UrlCase& c : cases) {
    EXPECT_EQ(UrlScheme(c.url), c.scheme) << c.url;
    EXPECT_EQ(UrlHost(c.url), c.host) << c.url;
  }
}

TEST(TextUtilitiesTest, StripUrlScheme) {
  EXPECT_EQ(StripUrlScheme("local://a/b?u=ftp://c"), "a/b?u=c");
  EXPECT_EQ(StripUrlScheme("no scheme"), "no scheme");
  EXPECT_EQ(StripUrlScheme("relative://QUJD"), "QUJD");
}

// Words of thousands of characters, as a page or a document may hold: each
// answer comes at once, without the stack or time a backtracking matcher
// would spend on them.
TEST(TextUtilitiesTest, UrlHelpersOnLongWords) {
  const std::string run(6000, 'a');
  std::string base64;
  while (base64.size() < 6633) base64 += "QUJD";
  std::string words;
  while (words.size() < 360000) words += std::string(3000, 'w') + " ";
  struct LongCase {
    std::string url, scheme, host, stripped;
  } cases[] = {
      {run, "", "", run},
      {run + "://" + run, run, run, run},
      {"x " + run + "://h", run, "h", "x h"},
      {"relative://" + base64, "relative", ToLower(base64), base64},
      {words, "", "", words},
      {words + "FTP://Host/x", "ftp", "host", words + "Host/x"},
      {words + "://" + words, "", "", words + "://" + words},
  };
  for (const LongCase& c : cases) {
    SCOPED_TRACE(c.url.substr(0, 40));
    EXPECT_EQ(UrlScheme(c.url), c.scheme);
    EXPECT_EQ(UrlHost(c.url), c.host);
    EXPECT_EQ(StripUrlScheme(c.url), c.stripped);
  }
}

// Short texts built from the characters that matter give the answers of the
// patterns "(\w+)://", "(\w+)://([\w_\-]+)" and "\w+://".
TEST(TextUtilitiesTest, UrlHelpersAnswerAsTheirPatterns) {
  const std::regex scheme(R"((\w+)\://)");
  const std::regex host(R"((\w+)\://([\w_\-]+))");
  const std::regex strip(R"(\w+\://)");
  const std::string alphabet = "aB_9-:/.\xC3 ";
  std::srand(7);
  for (int n = 0; n < 20000; ++n) {
    std::string url;
    const int length = std::rand() % 14;
    for (int i = 0; i < length; ++i) url += alphabet[std::rand() % alphabet.size()];
    if (std::rand() % 2) url.insert(std::rand() % (url.size() + 1), "://");
    SCOPED_TRACE(url);
    std::smatch match;
    EXPECT_EQ(UrlScheme(url), std::regex_search(url, match, scheme) ? ToLower(match[1].str()) : "");
    EXPECT_EQ(UrlHost(url), std::regex_search(url, match, host) ? ToLower(match[2].str()) : "");
    EXPECT_EQ(StripUrlScheme(url), std::regex_replace(url, strip, ""));
  }
}

TEST(TextUtilitiesTest, CaseInsensitiveComparisons) {
  EXPECT_EQ(ToLower("ABC def-XYZ"), "abc def-xyz");
  // Bytes from 0x80 up are left alone (ASCII-only lowering).
  EXPECT_EQ(ToLower("\xC3\x89T\xC3\xA9"), "\xC3\x89t\xC3\xA9");
  EXPECT_TRUE(EqualsIgnoreCase("ABC", "abc"));
  EXPECT_TRUE(EqualsIgnoreCase("", ""));
  EXPECT_FALSE(EqualsIgnoreCase("abc", "abcd"));
  EXPECT_FALSE(EqualsIgnoreCase("abc", "abd"));
  EXPECT_EQ(FindIgnoreCase("Hello World", "WORLD"), 6u);
  EXPECT_EQ(FindIgnoreCase("Hello", "hel"), 0u);
  EXPECT_EQ(FindIgnoreCase("Hello", ""), 0u);
  EXPECT_EQ(FindIgnoreCase("Hello", "xyz"), std::string::npos);
  EXPECT_TRUE(ContainsIgnoreCase("x", ""));
  EXPECT_TRUE(ContainsIgnoreCase("image/PNG", "png"));
  EXPECT_FALSE(ContainsIgnoreCase("image/png", "jpeg"));
}

TEST(TextUtilitiesTest, Prefixes) {
  const struct {
    const char* text;
    const char* prefix;
    bool exact;
    bool ignoringCase;
  } cases[] = {
      {"local://C:/a", "local", true, true},
      {"LOCAL://C:/a", "local", false, true},
      {"loc", "local", false, false},
      {"xlocal", "local", false, false},
      {"x", "", true, true},
      {"", "", true, true},
      {"\xC3\x89t", "\xC3\xA9t", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StartsWith(c.text, c.prefix), c.exact) << c.text << " / " << c.prefix;
    EXPECT_EQ(StartsWithIgnoreCase(c.text, c.prefix), c.ignoringCase) << c.text << " / " << c.prefix;
  }
}

// Regression: a switch to the user's default locale (std::locale(""))
// throws on MinGW's libstdc++ when LANG is set; the comparisons must work and
// not throw whatever the environment says.
TEST(TextUtilitiesTest, CaseInsensitiveComparisonsIgnoreLang) {
  _putenv("LANG=C.UTF-8");
  _putenv("LC_ALL=de_DE.UTF-8");
  EXPECT_NO_THROW(EXPECT_TRUE(EqualsIgnoreCase("HTTP", "http")));
  EXPECT_NO_THROW(EXPECT_EQ(FindIgnoreCase("x.VEXA", "vexa"), 2u));
  EXPECT_NO_THROW(EXPECT_TRUE(ContainsIgnoreCase("LOCAL", "loc")));
  EXPECT_EQ(UrlScheme("HTTP://Editor/"), "http");
  _putenv("LC_ALL=");
  _putenv("LANG=");
}

TEST(TextUtilitiesTest, FindFirstDelimiter) {
  using Result = std::pair<std::size_t, std::size_t>;
  EXPECT_EQ(FindFirstDelimiter("xab", {"ab", "a"}), Result(1, 2));
  EXPECT_EQ(FindFirstDelimiter("xab", {"a", "ab"}), Result(1, 1));
  EXPECT_EQ(FindFirstDelimiter("x-y:z", {":", "-"}), Result(1, 1));
  EXPECT_EQ(FindFirstDelimiter("xyz", {}), Result(3, 0));
  EXPECT_EQ(FindFirstDelimiter("xyz", {"q"}), Result(3, 0));
  EXPECT_EQ(FindFirstDelimiter("xyz", {""}), Result(0, 0));
}

TEST(TextUtilitiesTest, SplitByDelimiters) {
  EXPECT_EQ(SplitByDelimiters("2024--01-05 09:03:07", {"-", ":", " ", "."}),
            (Lines{"2024", "01", "05", "09", "03", "07"}));
  EXPECT_EQ(SplitByDelimiters("-a-", {"-"}), (Lines{"a"}));
  EXPECT_EQ(SplitByDelimiters("", {"-"}), Lines{});
  EXPECT_EQ(SplitByDelimiters("abc", {}), (Lines{"abc"}));
  // An empty delimiter (a caller's error) is ignored rather than looping.
  EXPECT_EQ(SplitByDelimiters("a-b", {"", "-"}), (Lines{"a", "b"}));
  // Overlapping delimiters: the earliest occurrence wins, and at one position
  // the delimiter that comes first in the list.
  EXPECT_EQ(SplitByDelimiters("a\r\nb\rc", {"\r\n", "\r"}), (Lines{"a", "b", "c"}));
  EXPECT_EQ(SplitByDelimiters("a\r\nb\rc", {"\r", "\r\n"}), (Lines{"a", "\nb", "c"}));
  EXPECT_EQ(SplitByDelimiters("xabyb", {"b", "ab"}), (Lines{"x", "y"}));
  EXPECT_EQ(SplitByDelimiters("ababa", {"ba", "ab"}), (Lines{"a"}));
  EXPECT_EQ(SplitByDelimiters("a--b-", {"--", "-"}), (Lines{"a", "b"}));
}

TEST(TextUtilitiesTest, SplitLines) {
  EXPECT_EQ(SplitLines("a\r\n\r\nb"), (Lines{"a", "b"}));
  EXPECT_EQ(SplitLines("\r\n\n\r"), Lines{});
  EXPECT_EQ(SplitLines("one\xE2\x80\xA8two\nthree"), (Lines{"one", "two", "three"}));
  EXPECT_EQ(SplitLines("single"), (Lines{"single"}));
}

// A megabyte of one-character lines, as a large lock file may hold. The bound
// is generous: the split takes under a second, where one that searched the
// rest of the text for every delimiter at every line (the other two line
// breaks only come at the end) took about five minutes.
TEST(TextUtilitiesTest, SplitLinesOfAMegabyte) {
  std::string text;
  Lines expected;
  while (text.size() < (1 << 20)) {
    expected.push_back(std::string(1, static_cast<char>('a' + expected.size() % 26)));
    text += expected.back() + "\n";
  }
  text += "x\r\ny\xE2\x80\xA8z";
  expected.insert(expected.end(), {"x", "y", "z"});
  const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  const Lines lines = SplitLines(text);
  const std::chrono::steady_clock::duration taken = std::chrono::steady_clock::now() - started;
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(taken).count(), 30000);
  EXPECT_EQ(lines, expected);
}

TEST(TextUtilitiesTest, SplitByAnyOfAndSplitToSet) {
  EXPECT_EQ(SplitByAnyOf(",a,,b,", ","), (Lines{"a", "b"}));
  EXPECT_EQ(SplitByAnyOf("a;b,c", ",;"), (Lines{"a", "b", "c"}));
  EXPECT_EQ(SplitByAnyOf("abc", ""), (Lines{"abc"}));
  EXPECT_EQ(SplitByAnyOf("", ""), Lines{});
  EXPECT_EQ(SplitByAnyOf("", ","), Lines{});
  EXPECT_EQ(SplitToSet("b;a;b", ";"), (std::set<std::string>{"a", "b"}));
}

TEST(TextUtilitiesTest, ReplaceAll) {
  struct ReplaceCase {
    const char* text;
    const char* from;
    const char* to;
    const char* expected;
  };
  const ReplaceCase cases[] = {
      {"aaa", "aa", "b", "ba"},
      {"aa", "a", "aa", "aaaa"},
      {"abc", "", "x", "abc"},
      {"a&b&", "&", "&amp;", "a&amp;b&amp;"},
      {"xyz", "q", "r", "xyz"},
      {"", "a", "b", ""},
  };
  for (const ReplaceCase& c : cases) {
    std::string text = c.text;
    ReplaceAll(text, c.from, c.to);
    EXPECT_EQ(text, c.expected) << c.text << " " << c.from << " " << c.to;
  }
}

TEST(TextUtilitiesTest, TrimCharacters) {
  EXPECT_EQ(TrimCharacters("--a-b--", "-"), "a-b");
  EXPECT_EQ(TrimCharacters("---", "-"), "");
  EXPECT_EQ(TrimCharacters("", "-"), "");
  EXPECT_EQ(TrimCharacters(" \t x \r\n", " \r\n\t"), "x");
  EXPECT_EQ(TrimCharacters("abc", ""), "abc");
}

TEST(TextUtilitiesTest, CompareVersions) {
  EXPECT_LT(CompareVersions("1.2", "1.2.0"), 0);
  EXPECT_GT(CompareVersions("1.10", "1.9"), 0);
  EXPECT_EQ(CompareVersions("3.3.8", "3.3.8"), 0);
  EXPECT_LT(CompareVersions("", "1"), 0);
  EXPECT_EQ(CompareVersions("2.0b", "2.0"), 0);
  EXPECT_EQ(CompareVersions("1..2", "1.2"), 0);
  EXPECT_EQ(CompareVersions("1.5", "1.2"), 3);
  EXPECT_EQ(CompareVersions("x.1", "0.1"), 0);
  EXPECT_EQ(CompareVersions(" 7", "7"), 0);
  // Huge parts keep the sign without overflowing.
  EXPECT_GT(CompareVersions("99999999999", "-99999999999"), 0);
}

TEST(TextUtilitiesTest, FirstNonEmptyLine) {
  EXPECT_EQ(FirstNonEmptyLine("  \t\n\t \r\n  hello  \nnext"), "hello");
  EXPECT_EQ(FirstNonEmptyLine(" \t \n \r\n"), "");
  EXPECT_EQ(FirstNonEmptyLine(""), "");
  // U+2028 separates lines too; a cut-off one is part of the line.
  EXPECT_EQ(FirstNonEmptyLine(" \xE2\x80\xA8\r\t two words \xE2\x80\xA8three"), "two words");
  EXPECT_EQ(FirstNonEmptyLine("\r\r \xE2\x80 x\n"), "\xE2\x80 x");
  EXPECT_EQ(FirstNonEmptyLine("last\xE2\x80\xA8"), "last");
}

TEST(TextUtilitiesTest, TruncateUtf8) {
  const std::string text = "a\xC3\xA9z";  // a, é (2 bytes), z
  EXPECT_EQ(TruncateUtf8(text, 0), "");
  EXPECT_EQ(TruncateUtf8(text, -3), "");
  EXPECT_EQ(TruncateUtf8(text, 1), "a");
  EXPECT_EQ(TruncateUtf8(text, 2), "a");  // would split é
  EXPECT_EQ(TruncateUtf8(text, 3), "a\xC3\xA9");
  EXPECT_EQ(TruncateUtf8(text, 4), text);
  EXPECT_EQ(TruncateUtf8(text, 100), text);
  EXPECT_EQ(TruncateUtf8("\xE2\x80\xA8x", 2), "");  // cut lands inside the first character
  // No boundary at all among the first n bytes: the cut stays at n.
  EXPECT_EQ(TruncateUtf8("\x80\x80\x80\x80", 2), "\x80\x80");
}

TEST(TextUtilitiesTest, TruncateAtWordBreak) {
  const std::string exactly75(75, 'a');
  EXPECT_EQ(TruncateAtWordBreak(exactly75), exactly75);

  std::string hundred(100, 'b');
  hundred[80] = ' ';
  hundred[10] = ' ';  // before byte 75: not a cut
  EXPECT_EQ(TruncateAtWordBreak(hundred), hundred.substr(0, 80));

  std::string break_at_75(90, 'c');
  break_at_75[75] = '/';
  EXPECT_EQ(TruncateAtWordBreak(break_at_75), break_at_75.substr(0, 75));

  // No break after byte 75, and byte 74 starts a two-byte character.
  std::string no_break = std::string(74, 'd') + "\xC3\xA9" + std::string(20, 'e');
  EXPECT_EQ(TruncateAtWordBreak(no_break), std::string(74, 'd'));
}

TEST(TextUtilitiesTest, TruncateAtSentenceBreak) {
  EXPECT_EQ(TruncateAtSentenceBreak("Hi. There is more."), "Hi. There is more");
  EXPECT_EQ(TruncateAtSentenceBreak("Hi."), "Hi.");
  EXPECT_EQ(TruncateAtSentenceBreak("Title: rest"), "Title");
  EXPECT_EQ(TruncateAtSentenceBreak("No break here"), "No break here");
  EXPECT_EQ(TruncateAtSentenceBreak("Hello!"), "Hello");
}

TEST(TextUtilitiesTest, QuotedCommandLineArgumentSplitsBackAsItWas) {
  const std::string texts[] = {
      "C:\\Program Files\\Vexa Timeline", "C:\\Program Files\\Vexa\\", "C:\\", "two\\\\",
      "", "say \"hi\"", "a\\\"b", "\\\\server\\share", "caf\xC3\xA9 bar",
  };
  for (const std::string& text : texts) {
    EXPECT_EQ(SplitCommandLine("program.exe --prefix " + QuotedCommandLineArgument(text) + " last"),
              (std::vector<std::string>{"program.exe", "--prefix", text, "last"}))
        << "[" << text << "] as " << QuotedCommandLineArgument(text);
  }
}

}  // namespace
