// The control panel's part in a screensaver's preview, for the tests: a window of its own,
// the saver given it with /p, and, once the window is closed, the saver's exit code, which
// it has when it sees its preview window gone.
#include <windows.h>

#include <string>

namespace {

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_CLOSE) {
    DestroyWindow(window);
    return 0;
  }
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, w, l);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  WNDCLASSW kind{};
  kind.lpfnWndProc = procedure;
  kind.hInstance = GetModuleHandleW(nullptr);
  kind.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  kind.lpszClassName = L"PreviewWindow";
  RegisterClassW(&kind);
  RECT outer{0, 0, 320, 240};
  AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
  HWND window = CreateWindowW(L"PreviewWindow", L"preview", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                              outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr, kind.hInstance,
                              nullptr);
  if (window == nullptr) return 3;
  std::wstring command = L"\"" + std::wstring(argv[1]) + L"\" /p " +
                         std::to_wstring(reinterpret_cast<uintptr_t>(window));
  STARTUPINFOW start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION saver{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &saver)) return 4;
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  DWORD code = 5;
  if (WaitForSingleObject(saver.hProcess, 60000) == WAIT_OBJECT_0) GetExitCodeProcess(saver.hProcess, &code);
  return static_cast<int>(code);
}
