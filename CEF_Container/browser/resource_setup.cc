/*
 * Builds the chain of providers that a browser handler's CefResourceManager consults, plus the URL
 * filter and helpers those providers rely on. SetupResourceManager acts only on the IO thread. It
 * installs RequestUrlFilter, adds the request-dump provider at order 0 and the embedded-resource
 * provider at order 100, and can add the local-file provider, also at 100. Each provider returns
 * false for URLs outside its prefix so the manager tries the next one. A provider that claims a
 * URL calls Continue, either with a handler or with null to pass the request on. Local file access
 * depends only on IsLocalDrivePath, which refuses drive-less paths and any component that
 * IsDeviceName matches.
 */
#include "CEF_Container/browser/resource_setup.h"

#include "CEF_Container/browser/browser_utilities.h"
#include "CEF_Container/shared/browser/resource_util.h"
#include "include/base/cef_bind.h"
#include "include/cef_task.h"
#include "include/wrapper/cef_closure_task.h"
#include "include/wrapper/cef_stream_resource_handler.h"
#include "platform/text_utilities.h"

namespace {

// URLs under this origin are rewritten by RequestUrlFilter and answered by the dump and
// embedded-resource providers.
const char kTestOrigin[] = "http://vexatimeline/";
const char kLocalOrigin[] = "local://local/";

// An empty prefix is returned unchanged so relative paths are used as given; "res" becomes "res/"
// and "res/" stays as it is.
std::string WithFinalSlash(const std::string& prefix) {
  if (prefix.empty() || prefix.back() == '/') return prefix;
  return prefix + "/";
}

// Answers with `stream`, typed by `url`, or passes the request on without one.
void AnswerWithStream(scoped_refptr<CefResourceManager::Request> request, const std::string& url,
                      CefRefPtr<CefStreamReader> stream) {
  // The MIME type is whatever the manager's resolver returns for the URL. A null stream continues
  // with no handler, so later providers or the network get the request.
  request->Continue(
      stream ? new CefStreamResourceHandler(request->mime_type_resolver().Run(url), stream)
             : nullptr);
}

class RequestDumpResourceProvider : public CefResourceManager::Provider {
 public:
  explicit RequestDumpResourceProvider(const std::string& url) : url_(url) {}

  bool OnRequest(scoped_refptr<CefResourceManager::Request> request) override {
    if (request->url() != url_) return false;
    CefResponse::HeaderMap headers;
    CefRefPtr<CefStreamReader> stream =
        vexatimeline::utilities::GetDumpResponse(request->request(), headers);
    // Status 200, together with any CORS headers that GetDumpResponse put into `headers`.
    request->Continue(new CefStreamResourceHandler(200, "OK", "text/html", headers, stream));
    return true;
  }

 private:
  const std::string url_;
};

// Serves named embedded resources.
class BinaryResourceProvider : public CefResourceManager::Provider {
 public:
  BinaryResourceProvider(const std::string& url_path, const std::string& resource_path_prefix)
      : url_path_(url_path), resource_path_prefix_(resource_path_prefix) {}

  bool OnRequest(scoped_refptr<CefResourceManager::Request> request) override {
    const std::string url = request->url();
    // A prefix match on the URL. A URL equal to the prefix leaves an empty relative path and is
    // passed on below.
    if (!StartsWith(url, url_path_)) return false;
    const std::string relative_path = url.substr(url_path_.size());
    if (relative_path.empty()) {
      request->Continue(nullptr);
      return true;
    }
    AnswerWithStream(request, url,
                     client::GetBinaryResourceReader(resource_path_prefix_ + relative_path));
    return true;
  }

 private:
  const std::string url_path_;
  const std::string resource_path_prefix_;
};

// Serves files of the local drives; only "%20" is decoded.
class BraskLocalFileStreamResourceProvider : public CefResourceManager::Provider {
 public:
  BraskLocalFileStreamResourceProvider(const std::string& url_path,
                                       const std::string& resource_path_prefix)
      : url_path_(url_path), resource_path_prefix_(resource_path_prefix) {}

  bool OnRequest(scoped_refptr<CefResourceManager::Request> request) override {
    std::string url = request->url();
    // Spaces are restored before the prefix check so the path matches the disk: "My%20Folder"
    // becomes "My Folder". Searching from at + 1 after each replacement skips the space just
    // written.
    for (std::string::size_type at = url.find("%20"); at != std::string::npos;
         at = url.find("%20", at + 1)) {
      url.replace(at, 3, " ");
    }
    if (!StartsWith(url, url_path_)) return false;
    const std::string relative_path = url.substr(url_path_.size());
    const std::string path = resource_path_prefix_ + relative_path;
    CefRefPtr<CefStreamReader> stream;
    if (!relative_path.empty() && vexatimeline::utilities::IsLocalDrivePath(path))
      stream = CefStreamReader::CreateForFile(path);
    AnswerWithStream(request, url, stream);
    return true;
  }

 private:
  const std::string url_path_;
  const std::string resource_path_prefix_;
};

// Takes its argument by value because it trims it to the part before the first dot, drops trailing
// spaces and lower-cases it. "Con.txt.bak" becomes "con" and is true, "com9.log" becomes "com9"
// and is true, and "com10" has five characters and is false.
bool IsDeviceName(std::string component) {
  const std::string::size_type dot = component.find('.');
  if (dot != std::string::npos) component.erase(dot);
  while (!component.empty() && (component.back() == ' ')) component.pop_back();
  component = ToLower(component);
  if (component == "con" || component == "prn" || component == "aux" || component == "nul" ||
      component == "conin$" || component == "conout$") {
    return true;
  }
  return component.size() == 4 && (StartsWith(component, "com") || StartsWith(component, "lpt")) &&
         component[3] >= '0' && component[3] <= '9';
}

}  // namespace

namespace client {

CefResourceManager::Provider* CreateBinaryResourceProvider(
    const std::string& url_path, const std::string& resource_path_prefix) {
  if (url_path == kLocalOrigin)
    return new BraskLocalFileStreamResourceProvider(url_path, WithFinalSlash(resource_path_prefix));
  return new BinaryResourceProvider(url_path, WithFinalSlash(resource_path_prefix));
}

void SetupResourceManager(scoped_refptr<CefResourceManager> resource_manager,
                          bool serve_local_files) {
  // Off the IO thread the call reposts itself with the same arguments and returns. All manager
  // changes therefore happen on IO, and they may not be done when the caller gets control back.
  if (!CefCurrentlyOn(TID_IO)) {
    CefPostTask(TID_IO, CefCreateClosureTask(base::Bind(&SetupResourceManager, resource_manager,
                                                        serve_local_files)));
    return;
  }
  resource_manager->SetUrlFilter(base::Bind(&vexatimeline::utilities::RequestUrlFilter));
  // Order 0 is consulted before order 100, so the exact request.html URL reaches the dump before
  // the embedded-resource prefix match could claim it. A provider added at 50 falls between the
  // two.
  resource_manager->AddProvider(
      new RequestDumpResourceProvider(std::string(kTestOrigin) + "request.html"), 0,
      std::string());
  resource_manager->AddProvider(CreateBinaryResourceProvider(kTestOrigin, std::string()), 100,
                                std::string());
  // Both order-100 providers have prefixes that cannot both match one URL, so the order in which
  // they are tried does not change any answer.
  if (serve_local_files) {
    resource_manager->AddProvider(CreateBinaryResourceProvider(kLocalOrigin, std::string()), 100,
                                  std::string());
  }
}

}  // namespace client

namespace vexatimeline {
namespace utilities {

std::string RequestUrlFilter(const std::string& url) {
  if (!StartsWith(url, kTestOrigin)) return url;
  // The suffix starts at the first "?", or at "#" when there is no "?". So "a?x=1#f" keeps
  // "?x=1#f" whole and puts it after ".html".
  std::string::size_type suffix_at = url.find('?');
  if (suffix_at == std::string::npos) suffix_at = url.find('#');
  const std::string base = url.substr(0, suffix_at);
  const std::string suffix = suffix_at == std::string::npos ? std::string() : url.substr(suffix_at);
  const std::string::size_type last_slash = base.rfind('/');
  // A dot anywhere after the last slash counts as an extension: "request.htm" stays, while "a.b/c"
  // becomes "a.b/c.html" because its dot comes before the last slash. The bare origin gets ".html"
  // right after its final slash.
  if (last_slash == std::string::npos || base.find('.', last_slash) != std::string::npos)
    return url;
  return base + ".html" + suffix;
}

std::string DumpRequestContents(CefRefPtr<CefRequest> request) {
  // Items are joined by newlines with none at the end, so a GET without headers or post data is
  // exactly two lines.
  std::string dump = "URL: " + request->GetURL().ToString() +
                     "\nMethod: " + request->GetMethod().ToString();

  CefRequest::HeaderMap headers;
  request->GetHeaderMap(headers);
  if (!headers.empty()) {
    dump += "\nHeaders:";
    for (const auto& header : headers)
      dump += "\n\t" + header.first.ToString() + ": " + header.second.ToString();
  }

  CefRefPtr<CefPostData> post_data = request->GetPostData();
  if (post_data && post_data->GetElementCount() > 0) {
    CefPostData::ElementVector elements;
    post_data->GetElements(elements);
    dump += "\nPost Data:";
    for (const CefRefPtr<CefPostDataElement>& element : elements) {
      // Byte elements are copied raw and unescaped here, because GetDumpResponse escapes the whole
      // text. A zero-size element prints "(empty)" instead of being read, a file element prints
      // its path, and other element types add nothing.
      if (element->GetType() == PDE_TYPE_BYTES) {
        dump += "\n\tBytes: ";
        const size_t size = element->GetBytesCount();
        if (size == 0) {
          dump += "(empty)";
        } else {
          std::string bytes(size, '\0');
          element->GetBytes(size, &bytes[0]);
          dump += bytes;
        }
      } else if (element->GetType() == PDE_TYPE_FILE) {
        dump += "\n\tFile: " + element->GetFile().ToString();
      }
    }
  }
  return dump;
}

CefRefPtr<CefStreamReader> GetDumpResponse(CefRefPtr<CefRequest> request,
                                           CefResponse::HeaderMap& response_headers) {
  std::string origin;
  CefRequest::HeaderMap request_headers;
  request->GetHeaderMap(request_headers);
  for (const auto& header : request_headers) {
    // Header names are compared without regard to case, and only the first Origin header counts.
    // With none, `origin` stays empty and is checked in that form.
    if (ToLower(header.first.ToString()) == "origin") {
      origin = header.second.ToString();
      break;
    }
  }
  // The header echoes the request's own Origin value, so CORS allows exactly that origin rather
  // than any.
  if (IsAllowedDumpOrigin(origin)) {
    response_headers.insert(std::make_pair("Access-Control-Allow-Origin", origin));
    response_headers.insert(std::make_pair("Access-Control-Allow-Headers", "My-Custom-Header"));
  }

  // HtmlEscape covers the whole dump, so markup in the URL, the headers or the body shows as text.
  std::string page = "<html><body bgcolor=\"white\"><pre>" +
                     HtmlEscape(DumpRequestContents(request)) + "</pre></body></html>";
  return CefStreamReader::CreateForData(&page[0], page.size());
}

bool IsLocalDrivePath(const std::string& path) {
  // A path needs at least a letter, a colon and a separator, so "C:" and "C:a.txt" fail. UNC and
  // "\\?\" paths fail because their first character is not a letter.
  if (path.size() < 3) return false;
  const char drive = path[0];
  if (!((drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z')) || path[1] != ':' ||
      (path[2] != '/' && path[2] != '\\')) {
    return false;
  }
  std::string::size_type start = 3;
  // Checks every component between separators, including an empty last one after a trailing slash;
  // start passes size() only after the final component. "C:/windows/../CON" is refused on "CON"
  // whatever ".." would resolve to.
  while (start <= path.size()) {
    std::string::size_type end = path.find_first_of("/\\", start);
    if (end == std::string::npos) end = path.size();
    if (IsDeviceName(path.substr(start, end - start))) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace utilities
}  // namespace vexatimeline
