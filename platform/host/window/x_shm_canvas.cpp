#include "host/window/x_shm_canvas.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace host::window {

namespace {

bool refused = false;

int note_refusal(::Display*, XErrorEvent*) {
  refused = true;
  return 0;
}

}  // namespace

std::unique_ptr<XShmCanvas> XShmCanvas::open(SDL_Window* window, ::Display* display, Window x_window) {
  ::Display* connection = display;
  if (XShmQueryExtension(connection) == False) return nullptr;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(connection, x_window, &attributes) == 0 || attributes.visual == nullptr) return nullptr;
  const Visual& visual = *attributes.visual;
  if (visual.red_mask != 0xFF0000u || visual.green_mask != 0x00FF00u || visual.blue_mask != 0x0000FFu) return nullptr;
  std::unique_ptr<XShmCanvas> canvas(new XShmCanvas(window, display, x_window, attributes.visual, attributes.depth,
                                                    XShmGetEventBase(connection) + ShmCompletion));
  // A first image tells whether the server takes our memory at all.
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  if (!canvas->make_image({width > 0 ? width : 1, height > 0 ? height : 1})) return nullptr;
  canvas->gc_ = XCreateGC(connection, x_window, 0, nullptr);
  return canvas;
}

XShmCanvas::~XShmCanvas() {
  drop_image();
  if (gc_ != nullptr) XFreeGC(display_, gc_);
}

bool XShmCanvas::make_image(scaling::Size size) {
  ::Display* connection = display_;
  XShmSegmentInfo* segment = &segment_;
  *segment = XShmSegmentInfo{};
  XImage* image = XShmCreateImage(connection, visual_, static_cast<unsigned>(depth_), ZPixmap, nullptr, segment,
                                  static_cast<unsigned>(size.width), static_cast<unsigned>(size.height));
  if (image == nullptr || image->bits_per_pixel != 32 || image->bytes_per_line % 4 != 0) {
    if (image != nullptr) XDestroyImage(image);
    return false;
  }
  segment->shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * size.height, IPC_CREAT | 0600);
  void* memory = segment->shmid < 0 ? reinterpret_cast<void*>(-1) : shmat(segment->shmid, nullptr, 0);
  if (memory == reinterpret_cast<void*>(-1)) {
    if (segment->shmid >= 0) shmctl(segment->shmid, IPC_RMID, nullptr);
    XDestroyImage(image);
    return false;
  }
  segment->shmaddr = image->data = static_cast<char*>(memory);
  segment->readOnly = False;
  // A server elsewhere refuses the segment with an error, which is an answer here, not a
  // lost window; errors of earlier requests still go to the usual handler first.
  XSync(connection, False);
  refused = false;
  int (*usual)(::Display*, XErrorEvent*) = XSetErrorHandler(note_refusal);
  XShmAttach(connection, segment);
  XSync(connection, False);
  XSetErrorHandler(usual);
  // Marked for removal at once: it goes with the last process that holds it, whatever way
  // this one ends.
  shmctl(segment->shmid, IPC_RMID, nullptr);
  if (refused) {
    shmdt(memory);
    image->data = nullptr;
    XDestroyImage(image);
    return false;
  }
  image_ = image;
  size_ = size;
  fresh_ = true;
  return true;
}

void XShmCanvas::drop_image() {
  if (image_ == nullptr) return;
  // The server's own mapping stays until it has done with what it was handed.
  XShmDetach(display_, &segment_);
  shmdt(segment_.shmaddr);
  image_->data = nullptr;
  XDestroyImage(image_);
  image_ = nullptr;
  handed_over_ = false;
}

void XShmCanvas::wait_for_server() {
  if (!handed_over_) return;
  ::Display* connection = display_;
  // Reading what the server has sent (its completion event, usually) moves what is known
  // to be done; only when it has not come yet is there a round trip to wait for.
  if (LastKnownRequestProcessed(connection) < serial_) XEventsQueued(connection, QueuedAfterReading);
  if (LastKnownRequestProcessed(connection) < serial_) XSync(connection, False);
  handed_over_ = false;
}

bool XShmCanvas::begin(CanvasPixels& out) {
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  if (width <= 0 || height <= 0) return false;
  wait_for_server();
  if (image_ == nullptr || !(scaling::Size{width, height} == size_)) {
    drop_image();
    if (!make_image({width, height})) return false;
  }
  out.pixels = reinterpret_cast<uint32_t*>(image_->data);
  out.pitch = image_->bytes_per_line / 4;
  out.size = size_;
  out.fresh = fresh_;
  fresh_ = false;
  return true;
}

void XShmCanvas::present(const scaling::Rect* rects, int count, bool whole) {
  if (image_ == nullptr) return;
  ::Display* connection = display_;
  const scaling::Rect all{0, 0, size_.width, size_.height};
  if (whole) {
    rects = &all;
    count = 1;
  }
  for (int i = 0; i < count; ++i) {
    const scaling::Rect& rect = rects[i];
    const bool last = i + 1 == count;
    if (last) serial_ = NextRequest(connection);
    XShmPutImage(connection, x_window_, gc_, image_, rect.x, rect.y, rect.x,
                 rect.y, static_cast<unsigned>(rect.width), static_cast<unsigned>(rect.height), last ? True : False);
  }
  if (count == 0) return;
  XFlush(connection);
  handed_over_ = true;
}

}  // namespace host::window
