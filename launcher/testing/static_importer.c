/* Imports version.dll and crypt32.dll the ordinary way: the control that
   shows a planted copy of either would be loaded by a static import. */
#include <windows.h>

#include <wincrypt.h>

int main(void) {
  DWORD ignored = 0;
  GetFileVersionInfoSizeW(L"none", &ignored);
  CertCloseStore(NULL, 0);
  return 0;
}
