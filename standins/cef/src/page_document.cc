/*
 * Extracts a page's title and its runnable scripts from HTML using plain case-insensitive
 * substring search, and resolves script URLs against the page URL. Searches run on a lowercased
 * copy, whose offsets are then used on the original text. This works because per-byte tolower
 * keeps the length. ResolveUrl splits the base into origin and path, joins the reference path and
 * collapses "." and ".." segments.
 */
#include "standins/cef/src/page_document.h"

#include <algorithm>
#include <cctype>

namespace cefstandin {
namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// "&amp;" is replaced last so "&amp;lt;" becomes "&lt;" rather than "<". Stepping past the
// inserted text keeps a produced "&" from being scanned again.
std::string Unescape(std::string text) {
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const auto& entity : entities) {
    size_t at = 0;
    while ((at = text.find(entity.first, at)) != std::string::npos) {
      text.replace(at, std::char_traits<char>::length(entity.first), entity.second);
      at += 1;
    }
  }
  return text;
}

// The value of attribute `name` in a tag's text; false when absent.
bool Attribute(const std::string& tag, const std::string& name, std::string* value) {
  std::string lower = Lower(tag);
  size_t at = 0;
  // `name` is searched in the lowercased tag, so it must be given in lower case. A match needs
  // whitespace before it and "=" after it, so " data-src=x" is not taken as src. The value is
  // taken from the original tag, keeping its case.
  while ((at = lower.find(name, at)) != std::string::npos) {
    bool starts = at > 0 && std::isspace(static_cast<unsigned char>(lower[at - 1]));
    size_t after = at + name.size();
    while (after < lower.size() && std::isspace(static_cast<unsigned char>(lower[after]))) ++after;
    if (!starts || after >= lower.size() || lower[after] != '=') {
      at += name.size();
      continue;
    }
    ++after;
    while (after < lower.size() && std::isspace(static_cast<unsigned char>(lower[after]))) ++after;
    // A quoted value runs to the matching quote, or to the end when unclosed. An unquoted one
    // stops at whitespace or ">". For example, ` type="Module" src=a.js` gives type "Module" and
    // src "a.js".
    if (after < tag.size() && (tag[after] == '"' || tag[after] == '\'')) {
      size_t end = tag.find(tag[after], after + 1);
      *value = tag.substr(after + 1, end == std::string::npos ? std::string::npos : end - after - 1);
    } else {
      size_t end = tag.find_first_of(" \t\r\n>", after);
      *value = tag.substr(after, end == std::string::npos ? std::string::npos : end - after);
    }
    *value = Unescape(*value);
    return true;
  }
  return false;
}

std::string Trim(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return std::string();
  return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

}  // namespace

std::string ResolveUrl(const std::string& base, const std::string& reference) {
  size_t colon = reference.find(':');
  size_t first_special = reference.find_first_of("/?#");
  // A colon before any "/", "?" or "#" means the reference has its own scheme, as in "mailto:x". A
  // colon in "a/b:c" does not count.
  if (colon != std::string::npos && (first_special == std::string::npos || colon < first_special)) {
    return reference;  // has its own scheme
  }
  size_t scheme_end = base.find(':');
  std::string scheme = base.substr(0, scheme_end + 1);
  if (reference.rfind("//", 0) == 0) return scheme + reference;
  size_t authority = base.find("//", scheme_end);
  size_t path_start = authority == scheme_end + 1 ? base.find('/', authority + 2)
                                                  : scheme_end + 1;
  if (path_start == std::string::npos) path_start = base.size();
  std::string origin = base.substr(0, path_start);
  std::string base_path = base.substr(path_start);
  base_path = base_path.substr(0, base_path.find_first_of("?#"));
  if (reference.empty()) return base.substr(0, base.find('#'));
  if (reference[0] == '#') return base.substr(0, base.find('#')) + reference;
  if (reference[0] == '?') return origin + base_path + reference;

  std::string path = reference[0] == '/' ? reference
                                         : base_path.substr(0, base_path.rfind('/') + 1) + reference;
  std::string suffix;
  size_t suffix_at = path.find_first_of("?#");
  if (suffix_at != std::string::npos) {
    suffix = path.substr(suffix_at);
    path.resize(suffix_at);
  }
  std::vector<std::string> segments;
  size_t start = 0;
  bool absolute = !path.empty() && path[0] == '/';
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string segment = path.substr(start, end - start);
    bool last = end == path.size();
    // ".." drops the previous segment. A trailing ".." or "." adds an empty segment so the result
    // ends in "/". For example, "/a/b/.." becomes "/a/".
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
      if (last) segments.push_back("");
    } else if (segment == ".") {
      if (last) segments.push_back("");
    } else if (!(segment.empty() && start == 0 && absolute)) {
      segments.push_back(segment);
    }
    start = end + 1;
  }
  std::string joined;
  for (size_t i = 0; i < segments.size(); ++i) joined += (i == 0 && !absolute ? "" : "/") + segments[i];
  return origin + joined + suffix;
}

PageDocument ParsePageDocument(const std::string& html, const std::string& url) {
  PageDocument document;
  std::string lower = Lower(html);
  // Only the first <title> is read. Its text is trimmed before entities are decoded.
  size_t title = lower.find("<title");
  if (title != std::string::npos) {
    size_t open_end = lower.find('>', title);
    size_t close = lower.find("</title", open_end);
    if (open_end != std::string::npos && close != std::string::npos) {
      document.title = Unescape(Trim(html.substr(open_end + 1, close - open_end - 1)));
    }
  }
  size_t at = 0;
  while ((at = lower.find("<script", at)) != std::string::npos) {
    size_t open_end = lower.find('>', at);
    if (open_end == std::string::npos) break;
    std::string tag = html.substr(at + 7, open_end - at - 7);
    size_t close = lower.find("</script", open_end);
    size_t body_end = close == std::string::npos ? html.size() : close;
    PageScript script;
    std::string type;
    // A script runs when it has no type, an empty type, a type containing "javascript", or
    // "module". Any other type, such as "text/template", is skipped but still stepped over.
    bool runnable = !Attribute(tag, "type", &type) || type.empty() ||
                    Lower(type).find("javascript") != std::string::npos ||
                    Lower(type) == "module";
    std::string src;
    if (Attribute(tag, "src", &src)) {
      script.src = ResolveUrl(url, Trim(src));
    } else {
      script.code = html.substr(open_end + 1, body_end - open_end - 1);
      // The line counts newlines before the opening tag's ">", which gives the line where the
      // code's first character sits. A tag closed on the third line gives 3.
      script.line = 1 + static_cast<int>(std::count(html.begin(), html.begin() + open_end, '\n'));
    }
    if (runnable) document.scripts.push_back(script);
    // Adding 8 steps past "</script". With no closing tag, the script runs to the end of the
    // document and the loop ends.
    at = close == std::string::npos ? html.size() : close + 8;
  }
  return document;
}

}  // namespace cefstandin
