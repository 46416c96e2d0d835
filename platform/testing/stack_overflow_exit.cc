// Linked into every test program. Under Wine a process whose stack overflows
// may end with exit code 0, which CTest would read as a pass: such a test
// ends with the exception's code instead.
#include <windows.h>

namespace {

LONG CALLBACK EndOnStackOverflow(EXCEPTION_POINTERS* exception) {
  if (exception->ExceptionRecord->ExceptionCode == EXCEPTION_STACK_OVERFLOW) {
    TerminateProcess(GetCurrentProcess(), EXCEPTION_STACK_OVERFLOW);
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

const PVOID kStackOverflowHandler = AddVectoredExceptionHandler(1, EndOnStackOverflow);

}  // namespace
