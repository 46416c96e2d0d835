/* A stand-in "d3dcompiler_47.dll" planted beside the Direct3D tests: the
   renderer must load the shader compiler from the system folder, never this
   one. It compiles nothing and marks itself with an export of its own. */

#include <windows.h>

__declspec(dllexport) int VxPlantedCompiler(void) { return 1; }

__declspec(dllexport) HRESULT WINAPI D3DCompile(const void* data, SIZE_T size, const char* name,
                                                const void* defines, void* include,
                                                const char* entry, const char* target,
                                                UINT flags1, UINT flags2, void** code,
                                                void** errors) {
  (void)data, (void)size, (void)name, (void)defines, (void)include, (void)entry;
  (void)target, (void)flags1, (void)flags2;
  *code = NULL;
  if (errors)
    *errors = NULL;
  return E_FAIL;
}
