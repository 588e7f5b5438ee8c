#include <errno.h>
#include <gif_lib.h>
#include <string.h>

#include <algorithm>

#include "host/capture/pending_file.hpp"
#include "host/capture/recorders.hpp"
#include "host/pc/retrace_timing.hpp"
#include "host/scan_out/scan_out.hpp"

namespace host {

namespace {

// The start of retrace n in hundredths of a second, rounded to the nearest. Each frame lasts
// from its own rounded start to the next one's, so the rounding never adds up.
uint64_t rounded_centiseconds(uint64_t retrace) {
  return (retrace * 100'000 * 2 + retraces_per_1000_seconds) / (2 * retraces_per_1000_seconds);
}

bool same_palette(const IndexedPicture& a, const IndexedPicture& b) {
  return a.colours == b.colours && std::equal(a.palette.begin(), a.palette.begin() + a.colours, b.palette.begin());
}

bool same_size(const IndexedPicture& a, const IndexedPicture& b) { return a.width == b.width && a.height == b.height; }

struct Rectangle {
  uint16_t left = 0, top = 0, width = 0, height = 0;
};

// The smallest rectangle holding every pixel that differs; 1 x 1 when none does (a GIF
// frame cannot be empty).
Rectangle changed_area(const IndexedPicture& before, const IndexedPicture& after) {
  const unsigned width = after.width, height = after.height;
  unsigned top = 0, bottom = height;
  auto row_same = [&](unsigned y) {
    return memcmp(before.pixels.data() + y * width, after.pixels.data() + y * width, width) == 0;
  };
  while (top < height && row_same(top)) ++top;
  if (top == height) return {0, 0, 1, 1};
  while (row_same(bottom - 1)) --bottom;
  unsigned left = width, right = 0;
  for (unsigned y = top; y < bottom; ++y) {
    const uint8_t* a = before.pixels.data() + y * width;
    const uint8_t* b = after.pixels.data() + y * width;
    unsigned x = 0;
    while (x < left && a[x] == b[x]) ++x;
    left = std::min(left, x);
    unsigned end = width;
    while (end > right && a[end - 1] == b[end - 1]) --end;
    right = std::max(right, end);
  }
  return {static_cast<uint16_t>(left), static_cast<uint16_t>(top), static_cast<uint16_t>(right - left),
          static_cast<uint16_t>(bottom - top)};
}

// Where giflib writes, and why the write failed: giflib reports only that it did, and the
// reason (a full disk, say) is what the user must read, as every other output says it.
struct GifSink {
  FILE* stream = nullptr;
  int write_error = 0;
};

int write_to_stream(GifFileType* gif, const GifByteType* bytes, int length) {
  GifSink& sink = *static_cast<GifSink*>(gif->UserData);
  size_t written = fwrite(bytes, 1, static_cast<size_t>(length), sink.stream);
  if (written != static_cast<size_t>(length) && sink.write_error == 0) sink.write_error = errno != 0 ? errno : EIO;
  return static_cast<int>(written);
}

ColorMapObject* colour_map_of(const IndexedPicture& picture) {
  ColorMapObject* map = GifMakeMapObject(picture.colours, nullptr);
  if (map == nullptr) return nullptr;
  for (int entry = 0; entry < picture.colours; ++entry)
    map->Colors[entry] = {picture.palette[entry][0], picture.palette[entry][1], picture.palette[entry][2]};
  return map;
}

// Frames are written one behind: a frame's delay is known once the next picture arrives. Only
// that frame, the one before it and the first palette are kept, whatever the length of the run.
//
// Every frame is lossless. Its colour table is the global one (the first picture's palette)
// when its palette is the same, else its own. A frame with the size and palette of the one
// before carries only the rectangle that changed; the canvas keeps the rest.
class GifRecorder : public Recorder {
 public:
  ~GifRecorder() override {
    if (gif_ != nullptr) {
      int code;
      EGifCloseFile(gif_, &code);
    }
  }

  bool open(const std::string& path, std::string& error) { return file_.open("ZENDOK_CAPTURE", path, error); }

  void record(const Adapter& adapter, uint64_t retrace, uint64_t picture) override {
    if (!failure_.empty()) return;
    // The pending picture again: no scan-out, and its frame will carry no change.
    const bool again = have_pending_ && picture == pending_picture_;
    if (!again) scan_out_indexed(adapter, retrace, next_);
    if (gif_ == nullptr) {
      if (!start(next_)) return;
    } else {
      write_pending(rounded_centiseconds(retrace) - rounded_centiseconds(pending_retrace_),
                    !again && !same_size(pending_, next_));
    }
    if (!again) {
      // The pending frame becomes the one before; the new picture becomes pending.
      std::swap(before_, pending_);
      std::swap(pending_, next_);
      have_before_ = have_pending_;
      have_pending_ = true;
    }
    pending_again_ = again;
    pending_picture_ = picture;
    pending_retrace_ = retrace;
  }

  bool commit(std::string& error) override {
    if (!have_pending_ && failure_.empty()) failure_ = "the run ended before its first retrace";
    if (failure_.empty())
      write_pending(rounded_centiseconds(pending_retrace_ + 1) - rounded_centiseconds(pending_retrace_), false);
    int code = 0;
    if (gif_ != nullptr && EGifCloseFile(gif_, &code) != GIF_OK && failure_.empty()) failure_ = gif_reason(code);
    gif_ = nullptr;
    if (failure_.empty() && file_.seekable()) patch_screen_size();
    if (!failure_.empty()) {
      error = capture_error(file_.target(), failure_);
      return false;
    }
    return file_.commit(error);
  }

 private:
  bool check(int result) {
    if (result != GIF_OK && failure_.empty()) failure_ = gif_reason(gif_->Error);
    return result == GIF_OK;
  }

  std::string gif_reason(int code) const {
    const bool write_failed = code == E_GIF_ERR_WRITE_FAILED || code == E_GIF_ERR_DISK_IS_FULL;
    if (write_failed && sink_.write_error != 0) return strerror(sink_.write_error);
    return GifErrorString(code);
  }

  bool start(const IndexedPicture& first) {
    int code = 0;
    sink_.stream = file_.stream();
    gif_ = EGifOpen(&sink_, write_to_stream, &code);
    if (gif_ == nullptr) {
      failure_ = gif_reason(code);
      return false;
    }
    EGifSetGifVersion(gif_, true);
    global_ = first;
    // The logical screen holds the largest picture, which only the finished file knows; it
    // is put in at the end. Where the file cannot be written again (a pipe), it is the
    // largest picture the adapter makes from the start.
    if (!file_.seekable()) {
      screen_width_ = text_picture_width;
      screen_height_ = text_picture_height;
    }
    ColorMapObject* map = colour_map_of(first);
    bool ok = check(EGifPutScreenDesc(gif_, std::max(first.width, screen_width_), std::max(first.height, screen_height_),
                                      8, 0, map));
    GifFreeMapObject(map);
    // Loop forever.
    static const GifByteType netscape[] = "NETSCAPE2.0";
    static const GifByteType loop[] = {1, 0, 0};
    return ok && check(EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE)) &&
           check(EGifPutExtensionBlock(gif_, 11, netscape)) && check(EGifPutExtensionBlock(gif_, 3, loop)) &&
           check(EGifPutExtensionTrailer(gif_));
  }

  // `cleared`: the next frame has another size, so this one leaves the background behind.
  void write_pending(uint64_t delay, bool cleared) {
    if (!failure_.empty() || !have_pending_) return;
    IndexedPicture& frame = pending_;
    screen_width_ = std::max(screen_width_, frame.width);
    screen_height_ = std::max(screen_height_, frame.height);

    GraphicsControlBlock control{};
    control.DisposalMode = cleared ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = static_cast<int>(std::min<uint64_t>(delay, 65535));
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    size_t length = EGifGCBToExtension(&control, extension);
    if (!check(EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension))) return;

    Rectangle area{0, 0, frame.width, frame.height};
    if (pending_again_ && !before_cleared_) {
      area = {0, 0, 1, 1};  // the frame before showed this very picture
    } else if (have_before_ && !before_cleared_ && same_size(before_, frame) && same_palette(before_, frame)) {
      area = changed_area(before_, frame);
    }
    before_cleared_ = cleared;

    ColorMapObject* map = same_palette(frame, global_) ? nullptr : colour_map_of(frame);
    bool ok = check(EGifPutImageDesc(gif_, area.left, area.top, area.width, area.height, false, map));
    GifFreeMapObject(map);
    // giflib masks the pixels it is given in place, so hand it a copy of the rows.
    row_.resize(area.width);
    for (unsigned y = area.top; ok && y < area.top + area.height; ++y) {
      memcpy(row_.data(), frame.pixels.data() + y * frame.width + area.left, area.width);
      ok = check(EGifPutLine(gif_, row_.data(), area.width));
    }
  }

  // Width and height of the logical screen are the first fields after the six-byte signature.
  void patch_screen_size() {
    FILE* stream = file_.stream();
    GifByteType size[4] = {static_cast<GifByteType>(screen_width_ & 0xFF), static_cast<GifByteType>(screen_width_ >> 8),
                           static_cast<GifByteType>(screen_height_ & 0xFF),
                           static_cast<GifByteType>(screen_height_ >> 8)};
    if (fflush(stream) != 0 || fseek(stream, 6, SEEK_SET) != 0 || fwrite(size, 1, 4, stream) != 4)
      failure_ = strerror(errno);
  }

  PendingFile file_;
  GifSink sink_;
  GifFileType* gif_ = nullptr;
  std::string failure_;
  IndexedPicture global_;
  IndexedPicture before_, pending_, next_;
  bool have_before_ = false, have_pending_ = false, before_cleared_ = false;
  bool pending_again_ = false;  // the pending picture is the one of the frame written last
  uint64_t pending_retrace_ = 0;
  uint64_t pending_picture_ = 0;
  uint16_t screen_width_ = 0, screen_height_ = 0;
  std::vector<GifByteType> row_;
};

}  // namespace

std::unique_ptr<Recorder> open_gif_recorder(const std::string& path, std::string& error) {
  auto recorder = std::make_unique<GifRecorder>();
  if (!recorder->open(path, error)) return nullptr;
  return recorder;
}

}  // namespace host
