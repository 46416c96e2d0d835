// Requests as issued by page loads, XMLHttpRequest and CefURLRequest.

#ifndef CEF_INCLUDE_CEF_REQUEST_H_
#define CEF_INCLUDE_CEF_REQUEST_H_

#include <cstddef>
#include <map>
#include <mutex>
#include <vector>

#include "include/cef_base.h"

// Which form a post data element holds; GetType reports one of these, so a caller knows whether
// GetFile or GetBytesCount and GetBytes apply.
typedef enum {
  PDE_TYPE_EMPTY = 0,
  PDE_TYPE_BYTES,
  PDE_TYPE_FILE,
} cef_postdataelement_type_t;

class CefPostDataElement : public virtual CefBaseRefCounted {
 public:
  static CefRefPtr<CefPostDataElement> Create();

  virtual void SetToFile(const CefString& fileName) = 0;
  // Copies the bytes.
  virtual void SetToBytes(size_t size, const void* bytes) = 0;
  virtual cef_postdataelement_type_t GetType() = 0;
  virtual CefString GetFile() = 0;
  // Size a buffer from this before calling GetBytes: with 10 bytes held, a 10-byte buffer gets all
  // 10 and a 4-byte one gets 4.
  virtual size_t GetBytesCount() = 0;
  // Copies at most `size` bytes into `bytes`; returns how many were copied.
  virtual size_t GetBytes(size_t size, void* bytes) = 0;
};

class CefPostData : public virtual CefBaseRefCounted {
 public:
  // Holds counted references, so each element filled in by GetElements stays alive as long as the
  // vector keeps it.
  typedef std::vector<CefRefPtr<CefPostDataElement>> ElementVector;

  static CefRefPtr<CefPostData> Create();

  virtual size_t GetElementCount() = 0;
  virtual void GetElements(ElementVector& elements) = 0;
  virtual bool AddElement(CefRefPtr<CefPostDataElement> element) = 0;
};

class CefRequest : public virtual CefBaseRefCounted {
 public:
  // A multimap, so one name may carry several values, for instance two Set-Cookie headers, kept in
  // key order.
  typedef std::multimap<CefString, CefString> HeaderMap;

  static CefRefPtr<CefRequest> Create();

  virtual CefString GetURL() = 0;
  virtual void SetURL(const CefString& url) = 0;
  // "GET" by default, "POST" once post data is set.
  virtual CefString GetMethod() = 0;
  virtual void SetMethod(const CefString& method) = 0;
  virtual CefRefPtr<CefPostData> GetPostData() = 0;
  virtual void SetPostData(CefRefPtr<CefPostData> postData) = 0;
  virtual void GetHeaderMap(HeaderMap& headerMap) = 0;
  virtual void SetHeaderMap(const HeaderMap& headerMap) = 0;
  // Returns a single string, though HeaderMap may hold several values for the name.
  virtual CefString GetHeaderByName(const CefString& name) = 0;
  virtual void SetHeaderByName(const CefString& name, const CefString& value,
                               bool overwrite) = 0;
};

#endif  // CEF_INCLUDE_CEF_REQUEST_H_
