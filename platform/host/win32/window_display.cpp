// The Windows window. One thread: the machine calls show() at every retrace start and
// sleeps in wait_until(), on a waitable timer and the window's messages at once, so the
// pace is the intro's own retrace clock and nothing spins.
//
// The picture is enlarged on the CPU into a DIB section the size of the client area and
// copied to the window with BitBlt, only the rows that changed.
#include "host/win32/window_display.hpp"

#include <windows.h>

#include <deque>
#include <vector>

#include "host/scan_out/picture_layout.hpp"
#include "host/scan_out/picture_scaler.hpp"
#include "host/win32/message_keys.hpp"

namespace host::win32 {

namespace {

using scaling::Size;

constexpr wchar_t window_class[] = L"ZendokIntroWindow";
// Windows of this class only have to be black: DefWindowProcW and a black brush serve them, and
// their messages never reach a WindowDisplay.
constexpr wchar_t black_class[] = L"ZendokIntroBlack";
// A saver ends on a move of the mouse further than this, not on the jitter of a desk.
constexpr int saver_mouse_slack = 4;
// CREATE_WAITABLE_TIMER_HIGH_RESOLUTION (Windows 10 1803), newer than mingw-w64's headers.
constexpr DWORD high_resolution_timer = 0x00000002;

// With -1 the length counts the ending zero: "Intro" gives 6, and the last resize cuts the result
// back to 5. Text that cannot be converted gives 0, and so an empty string.
std::wstring wide(const char* text) {
  int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  std::wstring result(length > 0 ? static_cast<size_t>(length) : 1u, L'\0');
  if (length > 0) MultiByteToWideChar(CP_UTF8, 0, text, -1, result.data(), length);
  result.resize(wcslen(result.c_str()));
  return result;
}

// What the window procedure hears, handed to the machine's sink when it next asks.
struct Input {
  enum class Kind { key, release_all, pointer, close } kind = Kind::key;
  // Read for Kind::key alone; the other kinds are queued with an empty event.
  KeyEvent event;
};

// Input and pictures take separate paths. pump() dispatches messages to procedure() and handle(),
// which only queue an Input; deliver() later passes the queue to the sink, so the sink is never
// called from inside the window procedure. Pictures go from show() through draw() into the DIB
// section and on to the window, while WM_PAINT copies that same DIB again. Everything runs on the
// window's own thread, so nothing is locked.
class WindowDisplay final : public Display {
 public:
  ~WindowDisplay() override { close_window(); }

  bool open(const WindowRequest& request, std::string& error);

  bool live() const override { return true; }
  bool wants_rgb() const override { return true; }
  void show(const Adapter& adapter, const RgbPicture* rgb, uint64_t retrace, const PictureWatch& pictures) override;
  // True only while the window shows this very picture; a pending redraw_ makes it false even when
  // the number matches.
  bool holds(uint64_t picture) const override { return window_ != nullptr && !redraw_ && picture == drawn_picture_; }
  void wait_until(WallClock::time_point deadline, InputSink& sink) override;
  // Zero with the high-resolution timer, 1 ms with the plain one that open() falls back on.
  DisplayTiming timing() const override {
    DisplayTiming timing;
    timing.wait_granularity = granularity_;
    return timing;
  }
  void poll(InputSink& sink) override;
  bool keeps_last_screen() const override { return keep_last_screen_ && window_ != nullptr && !closed_; }
  void finish(const Adapter& adapter, int exit_code) override;

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l);
  LRESULT handle(UINT message, WPARAM w, LPARAM l);
  void key_message(UINT message, WPARAM w, LPARAM l);
  void pump();
  void deliver(InputSink& sink);
  void end_saver();
  bool make_buffer();
  void draw(PictureRows rows);
  void toggle_fullscreen();
  void close_window();

  HWND window_ = nullptr;
  HANDLE timer_ = nullptr;
  bool fine_period_ = false;  // timeBeginPeriod(1) is ours to end
  WallClock::duration granularity_ = WallClock::duration::zero();
  HDC memory_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  // The bitmap memory_ was created with. It is selected back before bitmap_ is deleted, because
  // GDI does not delete a bitmap that is still selected into a DC.
  HGDIOBJ old_bitmap_ = nullptr;
  // Points into bitmap_'s own memory and is valid only as long as that bitmap.
  uint32_t* pixels_ = nullptr;
  Size size_;
  scaling::PictureScaler scaler_;
  RgbPicture picture_;  // the last one shown, drawn again after a resize
  uint64_t drawn_picture_ = 0;
  // The next show() must draw every row, even of a picture already drawn.
  bool redraw_ = true;
  // The next draw() must also paint the bars around the picture and copy the whole client area;
  // set whenever the buffer is new or the window changed its form.
  bool bars_ = true;
  std::deque<Input> inputs_;
  bool closed_ = false;
  bool kept_[256] = {};  // keys that toggled fullscreen: their repeats and release stay ours
  bool fullscreen_ = false;
  // This and windowed_style_ hold the window's former place and style, and mean something only
  // while fullscreen_ is set.
  WINDOWPLACEMENT placement_{};
  LONG_PTR windowed_style_ = 0;
  bool saver_ = false;
  bool keep_last_screen_ = false;
  // Not null only for a preview drawn inside another program's window. saver_ is then set as well,
  // so a full-screen saver is saver_ with a null parent_.
  HWND parent_ = nullptr;
  std::vector<HWND> black_;  // a saver's other monitors
  POINT first_mouse_{-1, -1};
};

// Called once for each monitor; TRUE keeps the enumeration going, even past a monitor that could
// not be queried or covered. The primary is skipped because the saver's own window covers it.
BOOL CALLBACK black_monitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  auto* black = reinterpret_cast<std::vector<HWND>*>(data);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(monitor, &info) || (info.dwFlags & MONITORINFOF_PRIMARY) != 0) return TRUE;
  const RECT& r = info.rcMonitor;
  HWND window = CreateWindowExW(WS_EX_TOPMOST, black_class, L"", WS_POPUP | WS_VISIBLE, r.left, r.top,
                                r.right - r.left, r.bottom - r.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (window != nullptr) black->push_back(window);
  return TRUE;
}

// Opens one of three windows: a child filling the parent's client area (preview), a topmost popup
// over the primary monitor (saver), or a framed window centred in the work area. On failure
// `error` is set, and what was already made is released by close_window(), here or from the
// destructor.
bool WindowDisplay::open(const WindowRequest& request, std::string& error) {
  saver_ = request.saver || request.parent != 0;
  keep_last_screen_ = !saver_ && request.keep_last_screen;
  parent_ = reinterpret_cast<HWND>(request.parent);
  const std::string failure = parent_ != nullptr ? std::string(request.title) + ": cannot draw into the window: "
                                                 : std::string("ZENDOK_DISPLAY=window: cannot open a window: ");
  if (parent_ != nullptr && !IsWindow(parent_)) {
    error = failure + "no such window";
    return false;
  }
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW kind{};
  kind.cbSize = sizeof kind;
  kind.style = CS_HREDRAW | CS_VREDRAW;
  kind.lpfnWndProc = procedure;
  kind.hInstance = instance;
  kind.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  kind.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  kind.lpszClassName = window_class;
  RegisterClassExW(&kind);
  WNDCLASSEXW black_kind{};
  black_kind.cbSize = sizeof black_kind;
  black_kind.lpfnWndProc = DefWindowProcW;
  black_kind.hInstance = instance;
  black_kind.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  black_kind.lpszClassName = black_class;
  RegisterClassExW(&black_kind);

  const std::wstring title = wide(request.title);
  if (parent_ != nullptr) {
    RECT client{};
    GetClientRect(parent_, &client);
    // `this` travels as the creation parameter, from which procedure() ties the window to this
    // object at WM_NCCREATE.
    window_ = CreateWindowExW(0, window_class, title.c_str(), WS_CHILD | WS_VISIBLE, 0, 0, client.right, client.bottom,
                              parent_, nullptr, instance, this);
  } else if (saver_) {
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    window_ = CreateWindowExW(WS_EX_TOPMOST, window_class, title.c_str(), WS_POPUP, 0, 0, width, height, nullptr,
                              nullptr, instance, this);
    EnumDisplayMonitors(nullptr, nullptr, black_monitor, reinterpret_cast<LPARAM>(&black_));
    ShowCursor(FALSE);
  } else {
    // Stays 640 x 480 if the system does not give its work area.
    RECT work{0, 0, 640, 480};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // The frame's own rows and columns, for this style, come off the work area.
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    const int frame_width = frame.right - frame.left, frame_height = frame.bottom - frame.top;
    Size size = scaling::opening_size({work.right - work.left - frame_width, work.bottom - work.top}, frame_height);
    // opening_size() gives the client area, while CreateWindowExW wants the outer size. The window
    // is then centred: in a work area 1920 wide starting at 0, an outer width of 1456 puts the
    // left edge at (1920 - 1456) / 2 = 232.
    RECT outer{0, 0, size.width, size.height};
    AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
    const int width = outer.right - outer.left, height = outer.bottom - outer.top;
    window_ = CreateWindowExW(0, window_class, title.c_str(), WS_OVERLAPPEDWINDOW,
                              work.left + (work.right - work.left - width) / 2,
                              work.top + (work.bottom - work.top - height) / 2, width, height, nullptr, nullptr,
                              instance, this);
  }
  if (window_ == nullptr) {
    error = failure + "error " + std::to_string(GetLastError());
    return false;
  }
  // A high-resolution timer where the system has one; else a plain one, with the system's
  // timer at its finest while the window is open.
  timer_ = CreateWaitableTimerExW(nullptr, nullptr, high_resolution_timer, TIMER_ALL_ACCESS);
  if (timer_ == nullptr) {
    timer_ = CreateWaitableTimerW(nullptr, FALSE, nullptr);
    fine_period_ = timeBeginPeriod(1) == TIMERR_NOERROR;
    granularity_ = std::chrono::milliseconds(1);
  }
  if (timer_ == nullptr) {
    error = failure + "no timer (error " + std::to_string(GetLastError()) + ")";
    close_window();
    return false;
  }
  // False only for the preview, whose window was created with WS_VISIBLE.
  if (!saver_ || parent_ == nullptr) ShowWindow(window_, SW_SHOW);
  if (request.fullscreen && !saver_) toggle_fullscreen();
  // A WM_SIZE may already have made the buffer, and then this returns at once; here a failure can
  // still be reported.
  if (!make_buffer()) {
    error = failure + "no picture buffer";
    close_window();
    return false;
  }
  UpdateWindow(window_);
  if (saver_ && parent_ == nullptr) SetForegroundWindow(window_);
  return true;
}

// Each handle is cleared once released, so finish() followed by the destructor releases nothing
// twice.
void WindowDisplay::close_window() {
  if (bitmap_ != nullptr) {
    SelectObject(memory_, old_bitmap_);
    DeleteObject(bitmap_);
  }
  if (memory_ != nullptr) DeleteDC(memory_);
  bitmap_ = nullptr;
  memory_ = nullptr;
  pixels_ = nullptr;
  for (HWND black : black_) DestroyWindow(black);
  black_.clear();
  if (window_ != nullptr) {
    // Cut before DestroyWindow(), so that the messages it sends go to DefWindowProcW and no longer
    // reach this object.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  window_ = nullptr;
  if (timer_ != nullptr) CloseHandle(timer_);
  timer_ = nullptr;
  if (fine_period_) timeEndPeriod(1);
  fine_period_ = false;
}

// From here on show() draws nothing, holds() is false, and wait_until() no longer sleeps, as its
// timer is gone.
void WindowDisplay::finish(const Adapter&, int) { close_window(); }

// A DIB section of the client area's size, black; false when GDI has none to give.
bool WindowDisplay::make_buffer() {
  RECT client{};
  GetClientRect(window_, &client);
  // A minimised window has an empty client area, and a DIB section needs at least one pixel each
  // way.
  Size size{std::max<int>(client.right, 1), std::max<int>(client.bottom, 1)};
  if (bitmap_ != nullptr && size == size_) return true;
  if (memory_ == nullptr) memory_ = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = size.width;
  info.bmiHeader.biHeight = -size.height;  // top row first, as the scaler writes
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;  // 0x00RRGGBB words, the scaler's own
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // The new bitmap is made before the old one is let go: on failure bitmap_, pixels_ and size_
  // still belong together and drawing goes on at the old size.
  if (bitmap == nullptr) return false;
  if (bitmap_ != nullptr) {
    SelectObject(memory_, old_bitmap_);
    DeleteObject(bitmap_);
  }
  bitmap_ = bitmap;
  old_bitmap_ = SelectObject(memory_, bitmap_);
  pixels_ = static_cast<uint32_t*>(bits);
  size_ = size;
  bars_ = true;
  redraw_ = true;
  return true;
}

void WindowDisplay::show(const Adapter&, const RgbPicture* rgb, uint64_t, const PictureWatch& pictures) {
  if (window_ == nullptr || rgb == nullptr) return;
  if (!redraw_ && pictures.number() == drawn_picture_) return;
  // Asked with the number of the picture in the window, so this must come before drawn_picture_ is
  // updated. The size check below must likewise come before picture_ is replaced, since rows of a
  // differently sized picture cannot be matched.
  PictureRows rows = redraw_ ? PictureRows{0, rgb->height} : pictures.rows_changed_since(drawn_picture_);
  if (picture_.width != rgb->width || picture_.height != rgb->height) rows = {0, rgb->height};
  picture_ = *rgb;
  drawn_picture_ = pictures.number();
  draw(rows);
}

void WindowDisplay::draw(PictureRows rows) {
  if (pixels_ == nullptr) return;
  // GDI may still have a batched BitBlt from this bitmap; it has to finish before the CPU writes
  // to the pixels.
  GdiFlush();
  const bool whole = bars_;
  if (bars_) scaling::PictureScaler::draw_bars(size_, pixels_, size_.width);
  // The scaler returns the rectangle it wrote, in client coordinates, and without new bars only
  // that is copied to the window.
  scaling::Rect rect = scaler_.draw(picture_, size_, pixels_, size_.width, whole ? PictureRows{0, picture_.height} : rows);
  HDC screen = GetDC(window_);
  if (whole) {
    BitBlt(screen, 0, 0, size_.width, size_.height, memory_, 0, 0, SRCCOPY);
  } else if (rect.width > 0 && rect.height > 0) {
    BitBlt(screen, rect.x, rect.y, rect.width, rect.height, memory_, rect.x, rect.y, SRCCOPY);
  }
  ReleaseDC(window_, screen);
  bars_ = false;
  redraw_ = false;
}

// Sleeps at most once, until the deadline or the next message, so it can return early. Input
// already queued is delivered without sleeping, and a deadline that has passed still lets input
// through.
void WindowDisplay::wait_until(WallClock::time_point deadline, InputSink& sink) {
  pump();
  if (inputs_.empty() && timer_ != nullptr) {
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - WallClock::now());
    if (left.count() > 0) {
      LARGE_INTEGER due;
      // A negative due time is relative. With 14.268 ms left, 14,268,000 ns / 100 gives -142680.
      // Less than 100 ns would divide to 0, which is no longer a relative time, hence the minimum
      // of 1.
      due.QuadPart = -std::max<LONGLONG>(1, left.count() / 100);  // relative, in 100 ns
      SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE);
      // MWMO_INPUTAVAILABLE also wakes for messages that an earlier peek has seen but left in the
      // queue; without it they could wait until the deadline.
      MsgWaitForMultipleObjectsEx(1, &timer_, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
      pump();
    }
  }
  deliver(sink);
}

void WindowDisplay::poll(InputSink& sink) {
  pump();
  deliver(sink);
}

void WindowDisplay::pump() {
  MSG message;
  // The null window takes messages for all of the thread's windows, the black ones included.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      inputs_.push_back({Input::Kind::close, {}});
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // The preview's window gone: the control panel has moved on.
  if (parent_ != nullptr && !IsWindow(parent_)) inputs_.push_back({Input::Kind::close, {}});
}

void WindowDisplay::deliver(InputSink& sink) {
  while (!inputs_.empty()) {
    Input input = inputs_.front();
    inputs_.pop_front();
    // The first close wins: what is queued behind it is dropped, so sink.close() is called once
    // even though pump() queues another close on each call after the parent is gone.
    if (closed_) continue;
    switch (input.kind) {
      case Input::Kind::key:
        sink.key(input.event);
        break;
      case Input::Kind::release_all:
        sink.release_all();
        break;
      case Input::Kind::pointer:
        sink.pointer_pressed();
        break;
      case Input::Kind::close:
        closed_ = true;
        sink.close();
        break;
    }
  }
}

void WindowDisplay::end_saver() { inputs_.push_back({Input::Kind::close, {}}); }

LRESULT CALLBACK WindowDisplay::procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(l);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    // Messages come before CreateWindowExW returns the handle.
    static_cast<WindowDisplay*>(create->lpCreateParams)->window_ = window;
  }
  auto* display = reinterpret_cast<WindowDisplay*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Some messages, such as WM_GETMINMAXINFO for a framed window, come before WM_NCCREATE, when no
  // object is attached yet.
  if (display == nullptr) return DefWindowProcW(window, message, w, l);
  return display->handle(message, w, l);
}

LRESULT WindowDisplay::handle(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_CLOSE:
      inputs_.push_back({Input::Kind::close, {}});
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
      // Alt+F4 closes, as everywhere on Windows.
      if (message == WM_SYSKEYDOWN && w == virtual_f4 && parent_ == nullptr) return DefWindowProcW(window_, message, w, l);
      key_message(message, w, l);
      return 0;
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_DEADCHAR:
    case WM_SYSDEADCHAR:
      return 0;  // keys only; no menu, no beep
    case WM_KILLFOCUS:
      // The keys' releases go elsewhere now; let the program see them all go up.
      inputs_.push_back({Input::Kind::release_all, {}});
      // Alt+Enter may lose the focus before Enter is released. If its mark stayed, the next plain
      // Enter would be swallowed by key_message().
      for (bool& kept : kept_) kept = false;
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      // A click ends the full-screen saver, counts as a pointer press in an ordinary window, and
      // does nothing in the preview.
      if (saver_ && parent_ == nullptr) {
        end_saver();
      } else if (!saver_) {
        inputs_.push_back({Input::Kind::pointer, {}});
      }
      return 0;
    case WM_MOUSEMOVE:
      if (saver_ && parent_ == nullptr) {
        POINT at{static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))};
        // The first message only sets the reference, since Windows can send one without the mouse
        // having moved. From (500, 300), a move to x = 504 is still within the slack, and 505 ends
        // the saver.
        if (first_mouse_.x < 0) {
          first_mouse_ = at;
        } else if (abs(at.x - first_mouse_.x) > saver_mouse_slack || abs(at.y - first_mouse_.y) > saver_mouse_slack) {
          end_saver();
        }
      }
      return 0;
    case WM_SETCURSOR:
      if (fullscreen_ || (saver_ && parent_ == nullptr)) {
        SetCursor(nullptr);
        // TRUE stops here; DefWindowProcW would set the class's arrow again.
        return TRUE;
      }
      break;
    case WM_SIZE:
      // While a border is dragged, Windows runs its own message loop inside DispatchMessageW and
      // show() is not called, so the last picture is drawn again from picture_.
      if (window_ != nullptr && make_buffer()) draw({0, picture_.height});
      return 0;
    case WM_GETMINMAXINFO: {
      auto* limits = reinterpret_cast<MINMAXINFO*>(l);
      // The smallest client area is 320 x 240; the limit is wanted as an outer size, so the frame
      // is added.
      RECT outer{0, 0, 320, 240};
      AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
      limits->ptMinTrackSize = {outer.right - outer.left, outer.bottom - outer.top};
      return 0;
    }
    case WM_DPICHANGED: {
      const RECT* suggested = reinterpret_cast<const RECT*>(l);
      // Windows suggests the rectangle for the new scale. A change of size brings WM_SIZE, which
      // renews the buffer.
      SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_ERASEBKGND:
      // Claims the background as erased, so that no blank flashes up before the picture is copied
      // over the client area.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // BeginPaint() also marks the area as painted; without it Windows would go on producing
      // WM_PAINT and pump()'s loop would not end.
      HDC screen = BeginPaint(window_, &paint);
      if (memory_ != nullptr) BitBlt(screen, 0, 0, size_.width, size_.height, memory_, 0, 0, SRCCOPY);
      EndPaint(window_, &paint);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(window_, message, w, l);
}

// The order decides who gets a key: first a saver, then the fullscreen toggles, then keys whose
// press was a toggle, and only what is left goes to the machine.
void WindowDisplay::key_message(UINT message, WPARAM w, LPARAM l) {
  const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
  const KeyMessage key_message{static_cast<unsigned>(w), static_cast<uint32_t>(l)};
  // A saver's keys end it; the preview's go to the control panel.
  if (saver_) {
    if (parent_ == nullptr && down) end_saver();
    return;
  }
  // The mask keeps the value a valid index into kept_, which has 256 entries.
  const unsigned virtual_key = static_cast<unsigned>(w) & 0xFF;
  if (down && !repeated(key_message) &&
      (virtual_key == virtual_f11 || (virtual_key == virtual_return && alt_held(key_message)))) {
    kept_[virtual_key] = true;
    toggle_fullscreen();
    return;
  }
  // Holding F11 toggles once: its repeats end here, and its release clears the mark. Enter's
  // release ends here too, even if Alt went up first.
  if (kept_[virtual_key]) {
    if (!down) kept_[virtual_key] = false;
    return;
  }
  Key key;
  if (!pc_key(key_message, key)) return;
  // Windows keeps Print Screen's press for itself and sends its release alone.
  if (virtual_key == virtual_snapshot && !down) inputs_.push_back({Input::Kind::key, {key, true}});
  inputs_.push_back({Input::Kind::key, {key, down}});
}

// Borderless over the window's monitor, and back to where it was.
void WindowDisplay::toggle_fullscreen() {
  if (!fullscreen_) {
    MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
    placement_.length = sizeof placement_;
    // Read before anything is changed: if either query fails, the window stays as it is and
    // fullscreen_ stays false.
    if (!GetWindowPlacement(window_, &placement_) ||
        !GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor))
      return;
    windowed_style_ = GetWindowLongPtrW(window_, GWL_STYLE);
    SetWindowLongPtrW(window_, GWL_STYLE, (windowed_style_ & ~WS_OVERLAPPEDWINDOW) | WS_POPUP);
    const RECT& r = monitor.rcMonitor;
    // SWP_FRAMECHANGED makes Windows work out the frame again; a new style alone does not do that.
    SetWindowPos(window_, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    fullscreen_ = true;
  } else {
    // The style goes back first, so that the saved placement is applied to a window that has its
    // frame again.
    SetWindowLongPtrW(window_, GWL_STYLE, windowed_style_);
    SetWindowPlacement(window_, &placement_);
    SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    fullscreen_ = false;
  }
  bars_ = true;
  redraw_ = true;
}

}  // namespace

std::unique_ptr<Display> open_window_display(const WindowRequest& request, std::string& error) {
  auto display = std::make_unique<WindowDisplay>();
  // On failure the display is destroyed here, and its destructor releases whatever open() had
  // made.
  if (!display->open(request, error)) return nullptr;
  return display;
}

}  // namespace host::win32
