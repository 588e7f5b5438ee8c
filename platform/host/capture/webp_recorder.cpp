// FILE.webp: every distinct picture once, lossless, on the recordings' one canvas, through
// libwebp's animation encoder. WebP keeps whole milliseconds: each picture starts at its
// retrace's time since the first picture, rounded to the nearest, so that the roundings
// never add up; the last lasts to the start of the retrace after the run's last one.
#include <errno.h>
#include <string.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <vector>

#include "host/capture/canvas.hpp"
#include "host/capture/pending_file.hpp"
#include "host/capture/recorders.hpp"
#include "host/capture/shown_picture.hpp"
#include "host/pc/retrace_timing.hpp"

namespace host {

namespace {

// Retrace `n` retraces after the first picture's, in milliseconds, rounded to the nearest.
int retraces_in_ms(uint64_t n) {
  return static_cast<int>((n * 2'000'000 + retraces_per_1000_seconds) / (2 * retraces_per_1000_seconds));
}

class WebpRecorder : public Recorder {
 public:
  ~WebpRecorder() override {
    if (encoder_ != nullptr) WebPAnimEncoderDelete(encoder_);
    WebPPictureFree(&frame_);
  }

  bool open(const std::string& path, std::string& error) {
    if (!file_.open("ZENDOK_CAPTURE", path, error)) return false;
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&config_) || !WebPPictureInit(&frame_)) {
      error = capture_error(path, "libwebp is not the version this was built with");
      return false;
    }
    options.anim_params.loop_count = 0;  // forever
    options.allow_mixed = 0;             // lossless only
    config_.lossless = 1;
    config_.exact = 1;
    config_.method = 4;
    config_.quality = 75;
    encoder_ = WebPAnimEncoderNew(canvas_width, canvas_height, &options);
    frame_.use_argb = 1;
    frame_.width = canvas_width;
    frame_.height = canvas_height;
    if (encoder_ == nullptr || !WebPPictureAlloc(&frame_)) {
      error = capture_error(path, "out of memory");
      return false;
    }
    return true;
  }

  void record(const Adapter& adapter, uint64_t retrace, uint64_t picture) override {
    last_retrace_ = retrace;
    if (!failure_.empty() || !shown_.take(adapter, retrace, picture)) return;
    if (!started_) first_retrace_ = retrace, started_ = true;
    draw_canvas(shown_.picture(), frame_.argb, frame_.argb_stride);
    // Opaque: the canvas has no alpha of its own.
    for (int y = 0; y < canvas_height; ++y)
      for (int x = 0; x < canvas_width; ++x) frame_.argb[y * frame_.argb_stride + x] |= 0xFF000000u;
    if (!WebPAnimEncoderAdd(encoder_, &frame_, retraces_in_ms(retrace - first_retrace_), &config_))
      failure_ = WebPAnimEncoderGetError(encoder_);
  }

  bool commit(std::string& error) override {
    if (!started_ && failure_.empty()) failure_ = "the run ended before its first retrace";
    WebPData data;
    WebPDataInit(&data);
    if (failure_.empty() &&
        (!WebPAnimEncoderAdd(encoder_, nullptr, retraces_in_ms(last_retrace_ + 1 - first_retrace_), nullptr) ||
         !WebPAnimEncoderAssemble(encoder_, &data)))
      failure_ = WebPAnimEncoderGetError(encoder_);
    if (failure_.empty() && fwrite(data.bytes, 1, data.size, file_.stream()) != data.size)
      failure_ = strerror(errno != 0 ? errno : EIO);
    WebPDataClear(&data);
    if (!failure_.empty()) {
      error = capture_error(file_.target(), failure_);
      return false;
    }
    return file_.commit(error);
  }

 private:
  PendingFile file_;
  ShownPicture shown_;
  WebPAnimEncoder* encoder_ = nullptr;
  WebPConfig config_{};
  WebPPicture frame_{};
  std::string failure_;
  bool started_ = false;
  uint64_t first_retrace_ = 0, last_retrace_ = 0;
};

}  // namespace

std::unique_ptr<Recorder> open_webp_recorder(const std::string& path, std::string& error) {
  auto recorder = std::make_unique<WebpRecorder>();
  if (!recorder->open(path, error)) return nullptr;
  return recorder;
}

}  // namespace host
