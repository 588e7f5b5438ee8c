#include "host/launch/windows_console.hpp"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <stdio.h>

namespace host {

namespace {

bool attached = false;

bool usable(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void use_starting_console() {
  const bool out = usable(STD_OUTPUT_HANDLE), err = usable(STD_ERROR_HANDLE);
  if ((!out || !err) && AttachConsole(ATTACH_PARENT_PROCESS)) {
    if (!out) freopen("CONOUT$", "w", stdout);
    if (!err) freopen("CONOUT$", "w", stderr);
    attached = true;
  }
  // Our lines are UTF-8 and end in LF, as on Linux; a console starts a new line at LF alone.
  SetConsoleOutputCP(CP_UTF8);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

bool has_starting_console() { return attached || usable(STD_OUTPUT_HANDLE); }

}  // namespace host
