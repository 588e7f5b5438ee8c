// Windows: the last screen on the console the program was started from, when standard
// output is one, in its colours through the console's escape sequences.
#include <windows.h>

#include <string>

#include "host/terminal/last_screen.hpp"

namespace host::terminal {

void print_last_screen(const Adapter& adapter) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (adapter.graphics() || out == nullptr || out == INVALID_HANDLE_VALUE || !GetConsoleMode(out, &mode)) return;
  uint16_t columns = 80;
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (GetConsoleScreenBufferInfo(out, &info) && info.srWindow.Right >= info.srWindow.Left)
    columns = static_cast<uint16_t>(info.srWindow.Right - info.srWindow.Left + 1);
  const bool sequences = SetConsoleMode(out, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
  const std::string text = last_screen_text(adapter, sequences ? ColourDepth::truecolour : ColourDepth::basic16, columns);
  // The console takes UTF-16 whatever its code page.
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  DWORD written = 0;
  WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
  SetConsoleMode(out, mode);
}

}  // namespace host::terminal
