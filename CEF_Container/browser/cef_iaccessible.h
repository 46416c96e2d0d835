// The MSAA object through which screen readers see one accessibility node of
// an off-screen window: IAccessible over the node, implemented by hand.
// The node holds one reference and makes the object on demand; once the node
// is removed the object is detached and answers as the node's absence
// requires (CO_E_OBJNOTCONNECTED or E_INVALIDARG) until its last release.
// Called on the window's thread; only the count is changed atomically.

#ifndef CEF_CONTAINER_BROWSER_CEF_IACCESSIBLE_H_
#define CEF_CONTAINER_BROWSER_CEF_IACCESSIBLE_H_

#include <windows.h>
#include <oleacc.h>

#include <string>

namespace client {

class OsrAccessibilityNode;

// The MSAA role for a role name such as "button"; ROLE_SYSTEM_CLIENT for any
// name not in the table (matched whole, with case).
int AxRoleToMsaaRole(const std::string& role);

struct CefIAccessible : public IAccessible {
 public:
  explicit CefIAccessible(OsrAccessibilityNode* node);

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  // IDispatch
  STDMETHODIMP GetTypeInfoCount(UINT* count) override;
  STDMETHODIMP GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
  STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                             DISPID* ids) override;
  STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                      VARIANT* result, EXCEPINFO* exception, UINT* argument_error) override;

  // IAccessible
  STDMETHODIMP get_accParent(IDispatch** parent) override;
  STDMETHODIMP get_accChildCount(long* count) override;
  STDMETHODIMP get_accChild(VARIANT child, IDispatch** result) override;
  STDMETHODIMP get_accName(VARIANT child, BSTR* name) override;
  STDMETHODIMP get_accValue(VARIANT child, BSTR* value) override;
  STDMETHODIMP get_accDescription(VARIANT child, BSTR* description) override;
  STDMETHODIMP get_accRole(VARIANT child, VARIANT* role) override;
  STDMETHODIMP get_accState(VARIANT child, VARIANT* state) override;
  STDMETHODIMP get_accHelp(VARIANT child, BSTR* help) override;
  STDMETHODIMP get_accHelpTopic(BSTR* help_file, VARIANT child, long* topic) override;
  STDMETHODIMP get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
  STDMETHODIMP get_accFocus(VARIANT* focus) override;
  STDMETHODIMP get_accSelection(VARIANT* selection) override;
  STDMETHODIMP get_accDefaultAction(VARIANT child, BSTR* action) override;
  STDMETHODIMP accSelect(long flags, VARIANT child) override;
  STDMETHODIMP accLocation(long* left, long* top, long* width, long* height,
                           VARIANT child) override;
  STDMETHODIMP accNavigate(long direction, VARIANT start, VARIANT* end) override;
  STDMETHODIMP accHitTest(long x, long y, VARIANT* child) override;
  STDMETHODIMP accDoDefaultAction(VARIANT child) override;
  STDMETHODIMP put_accName(VARIANT child, BSTR name) override;
  STDMETHODIMP put_accValue(VARIANT child, BSTR value) override;

  virtual ~CefIAccessible();

  // Called by the node that is going away: the object answers as detached.
  void DetachNode() { node_ = nullptr; }
  OsrAccessibilityNode* node() const { return node_; }

 private:
  // The node's rectangle in screen coordinates.
  RECT ScreenRect() const;
  HRESULT GetText(const VARIANT& child, BSTR* text, const std::wstring& value) const;

  volatile LONG ref_count_ = 0;
  OsrAccessibilityNode* node_;

  CefIAccessible(const CefIAccessible&) = delete;
  void operator=(const CefIAccessible&) = delete;
};

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_CEF_IACCESSIBLE_H_
