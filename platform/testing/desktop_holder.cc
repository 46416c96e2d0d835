// Run by scripts/test before the tests, with its output away from theirs.
// Wine ends its desktop process a second after the last process using the
// desktop, and the next windowed test starts it again with that test's error
// output, which CTest then waits on until the desktop ends: for as long as
// other windowed tests keep it in use. This program uses the desktop from
// its start until its input ends, so the desktop process it starts lasts the
// whole run. It prints a line once it holds the desktop.
#include <windows.h>

#include <cstdio>

int main() {
  if (!GetDesktopWindow()) return 1;
  std::puts("desktop held");
  std::fflush(stdout);
  char buffer[256];
  DWORD read = 0;
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  while (ReadFile(input, buffer, sizeof buffer, &read, nullptr) && read > 0) {
  }
  return 0;
}
