// Makes an OpenGL context current on a hidden window and draws once, so that
// the system's OpenGL driver has set itself up in full; prints "context made",
// then waits until its input ends and returns from main like any program.
#include <windows.h>

#include <GL/gl.h>

#include <cstdio>

int main() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW window_class = {};
  window_class.style = CS_OWNDC;
  window_class.lpfnWndProc = DefWindowProcW;
  window_class.hInstance = instance;
  window_class.lpszClassName = L"VxGlContextTool";
  if (!RegisterClassW(&window_class)) return 2;
  const HWND window = CreateWindowW(L"VxGlContextTool", L"", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64,
                                    nullptr, nullptr, instance, nullptr);
  if (!window) return 2;
  const HDC dc = GetDC(window);
  PIXELFORMATDESCRIPTOR format = {};
  format.nSize = sizeof format;
  format.nVersion = 1;
  format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  format.iPixelType = PFD_TYPE_RGBA;
  format.cColorBits = 32;
  const int index = ChoosePixelFormat(dc, &format);
  if (!index || !SetPixelFormat(dc, index, &format)) return 3;
  const HGLRC context = wglCreateContext(dc);
  if (!context || !wglMakeCurrent(dc, context)) return 3;
  glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glFinish();
  std::puts("context made");
  std::fflush(stdout);

  char buffer[256];
  DWORD read = 0;
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  while (ReadFile(input, buffer, sizeof buffer, &read, nullptr) && read > 0) {
  }
  wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(context);
  ReleaseDC(window, dc);
  DestroyWindow(window);
  return 0;
}
