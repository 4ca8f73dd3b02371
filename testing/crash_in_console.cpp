// A program for the Windows tests that crashes in the middle of a full-screen run: it shows a
// screen in the console window host, then fails as the first argument says ("abort": abort();
// "access": a write through a null pointer), so that a test can see the console given back.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "windows_console/run_in_console_window.h"

int main(int argc, char** argv) {
  // No debugger and no error box for the crash: the process ends at once with its code.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  const std::string kind = argc > 1 ? argv[1] : "";
  return kb::RunInConsoleWindow("Absturztest", {}, [&](kb::Console& console) {
    console.MoveCursor(1, 3);
    console.PutText("Der letzte Bildschirm vor dem Absturz");
    console.Present();
    if (kind == "abort") std::abort();
    volatile int* nowhere = nullptr;
    *nowhere = 1;
    return kb::FullScreenRun{};
  });
}
