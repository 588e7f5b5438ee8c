// FILE.mkv: every distinct picture once, losslessly, at its retrace's time.
#include <errno.h>
#include <string.h>

#include "host/video/av_output.hpp"
#include "host/capture/canvas.hpp"
#include "host/capture/shown_picture.hpp"
#include "host/video/video_recorders.hpp"
#include "host/video/video_timing.hpp"

namespace host::video {

namespace {

// FFV1 version 3: every frame a key frame, each slice with a CRC, RGB as the scan-out
// gives it (0x00RRGGBB, in memory B, G, R, 0) with no conversion, shown at 4:3.
void configure_ffv1(AVCodecContext* encoder) {
  encoder->width = canvas_width;
  encoder->height = canvas_height;
  encoder->pix_fmt = AV_PIX_FMT_BGR0;
  encoder->time_base = {1, 1000};
  encoder->level = 3;
  encoder->gop_size = 1;
  encoder->slices = 4;
  encoder->thread_count = 4;
  encoder->thread_type = FF_THREAD_SLICE;
  encoder->color_range = AVCOL_RANGE_JPEG;
  encoder->colorspace = AVCOL_SPC_RGB;
  // The 720 x 400 canvas fills a 4:3 screen, as the monitor showed it: pixels of 20:27, each
  // 1.35 times as high as wide, which the muxer stores as Matroska's display size, 4:3.
  encoder->sample_aspect_ratio = {20, 27};
}

// A new picture is encoded as it comes; its packet waits for the next one, which sets its
// duration, and the last one's is set at the end of the run.
class LosslessRecorder : public Recorder {
 public:
  ~LosslessRecorder() override {
    av_frame_free(&frame_);
    av_packet_free(&held_);
  }

  bool open(const std::string& path, std::string& error) {
    if (!output_.open(path, "matroska", false, error)) return false;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "slicecrc", "1", 0);
    if (output_.open_encoder("ffv1", &options, configure_ffv1, error) == nullptr) {
      av_dict_free(&options);
      return false;
    }
    av_dict_free(&options);
    frame_ = av_frame_alloc();
    held_ = av_packet_alloc();
    if (frame_ == nullptr || held_ == nullptr) {
      error = capture_error(path, strerror(ENOMEM));
      return false;
    }
    frame_->format = AV_PIX_FMT_BGR0;
    frame_->width = canvas_width;
    frame_->height = canvas_height;
    return output_.start(nullptr, error);
  }

  void record(const Adapter& adapter, uint64_t retrace, uint64_t picture) override {
    last_retrace_ = retrace;
    if (output_.failed() || !shown_.take(adapter, retrace, picture)) return;
    // The encoder may still hold the last frame's pixels: a buffer of its own if so.
    int result = frame_->buf[0] == nullptr ? av_frame_get_buffer(frame_, 0) : av_frame_make_writable(frame_);
    if (result < 0) return output_.fail(av_reason(result));
    draw_canvas(shown_.picture(), reinterpret_cast<uint32_t*>(frame_->data[0]), frame_->linesize[0] / 4);
    frame_->pts = retrace_start_ms(retrace);
    output_.encode(frame_, [this](AVPacket* packet) { take(packet); });
  }

  bool commit(std::string& error) override {
    if (!shown_.any()) output_.fail("the run ended before its first retrace");
    output_.encode(nullptr, [this](AVPacket* packet) { take(packet); });
    if (have_held_) {
      held_->duration = retrace_start_ms(last_retrace_ + 1) - held_->pts;
      output_.write(held_);
      have_held_ = false;
    }
    return output_.finish(error);
  }

 private:
  // Packets come in picture order: each one ends the one before.
  void take(AVPacket* packet) {
    if (have_held_) {
      held_->duration = packet->pts - held_->pts;
      output_.write(held_);
    }
    av_packet_move_ref(held_, packet);
    have_held_ = true;
  }

  AvOutput output_;
  AVFrame* frame_ = nullptr;
  AVPacket* held_ = nullptr;
  bool have_held_ = false;
  ShownPicture shown_;
  uint64_t last_retrace_ = 0;
};

}  // namespace

std::unique_ptr<Recorder> open_lossless_recorder(const std::string& path, std::string& error) {
  auto recorder = std::make_unique<LosslessRecorder>();
  if (!recorder->open(path, error)) return nullptr;
  return recorder;
}

}  // namespace host::video
