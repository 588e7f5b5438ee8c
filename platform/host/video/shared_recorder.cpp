// FILE.mp4: the run as a 60 Hz display shows it, in H.264 for any site or player.
#include <errno.h>
#include <string.h>

#include "host/video/av_output.hpp"
#include "host/capture/shown_picture.hpp"
#include "host/video/video_recorders.hpp"
#include "host/video/video_timing.hpp"
#include "host/scan_out/picture_scaler.hpp"

extern "C" {
#include <libswscale/swscale.h>
}

namespace host::video {

namespace {

constexpr int shared_width = 1440;
constexpr int shared_height = 1080;

// libx264 at CRF 18, 4:2:0, tagged BT.709 as HD video is; a key frame every two seconds,
// so that a player can seek in it.
void configure_h264(AVCodecContext* encoder) {
  encoder->width = shared_width;
  encoder->height = shared_height;
  encoder->pix_fmt = AV_PIX_FMT_YUV420P;
  encoder->time_base = {1, static_cast<int>(shared_frames_per_second)};
  encoder->framerate = {static_cast<int>(shared_frames_per_second), 1};
  encoder->gop_size = 2 * static_cast<int>(shared_frames_per_second);
  encoder->sample_aspect_ratio = {1, 1};
  encoder->color_range = AVCOL_RANGE_MPEG;
  encoder->colorspace = AVCOL_SPC_BT709;
  encoder->color_primaries = AVCOL_PRI_BT709;
  encoder->color_trc = AVCOL_TRC_BT709;
}

// Each retrace's picture is drawn as the window draws it, only if a 60 Hz frame falls in
// that retrace, and converted to 4:2:0 once however many frames show it.
class SharedRecorder : public Recorder {
 public:
  ~SharedRecorder() override {
    av_frame_free(&frame_);
    sws_freeContext(convert_);
  }

  bool open(const std::string& path, std::string& error) {
    if (!output_.open(path, "mp4", true, error)) return false;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "crf", "18", 0);
    av_dict_set(&options, "preset", "faster", 0);
    av_dict_set(&options, "profile", "high", 0);
    AVCodecContext* encoder = output_.open_encoder("libx264", &options, configure_h264, error);
    av_dict_free(&options);
    if (encoder == nullptr) return false;
    frame_ = av_frame_alloc();
    convert_ = sws_getContext(shared_width, shared_height, AV_PIX_FMT_BGR0, shared_width, shared_height,
                              AV_PIX_FMT_YUV420P, SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP, nullptr,
                              nullptr, nullptr);
    if (frame_ == nullptr || convert_ == nullptr) {
      error = capture_error(path, "libswscale cannot convert RGB to 4:2:0");
      return false;
    }
    // Full-range RGB in, BT.709 limited range out.
    sws_setColorspaceDetails(convert_, sws_getCoefficients(SWS_CS_ITU709), 1, sws_getCoefficients(SWS_CS_ITU709), 0, 0,
                             1 << 16, 1 << 16);
    frame_->format = AV_PIX_FMT_YUV420P;
    frame_->width = shared_width;
    frame_->height = shared_height;
    frame_->color_range = AVCOL_RANGE_MPEG;
    frame_->colorspace = AVCOL_SPC_BT709;
    window_.resize(static_cast<size_t>(shared_width) * shared_height);
    AVDictionary* muxing = nullptr;
    av_dict_set(&muxing, "movflags", "+faststart", 0);
    bool started = output_.start(&muxing, error);
    av_dict_free(&muxing);
    return started;
  }

  void record(const Adapter& adapter, uint64_t retrace, uint64_t picture) override {
    const FrameSpan span = frames_showing(retrace);
    if (output_.failed() || span.first == span.end) return;
    if (shown_.take(adapter, retrace, picture) && !convert()) return;
    for (uint64_t k = span.first; k < span.end; ++k) {
      frame_->pts = static_cast<int64_t>(k);
      output_.encode(frame_, [this](AVPacket* packet) { write(packet); });
    }
  }

  bool commit(std::string& error) override {
    if (!shown_.any()) output_.fail("the run ended before its first retrace");
    output_.encode(nullptr, [this](AVPacket* packet) { write(packet); });
    return output_.finish(error);
  }

 private:
  bool convert() {
    scaler_.draw(shown_.picture(), {shared_width, shared_height}, window_.data(), shared_width);
    // The encoder may still hold the last frame's planes: planes of its own if so.
    int result = frame_->buf[0] == nullptr ? av_frame_get_buffer(frame_, 0) : av_frame_make_writable(frame_);
    if (result < 0) {
      output_.fail(av_reason(result));
      return false;
    }
    const uint8_t* source[1] = {reinterpret_cast<const uint8_t*>(window_.data())};
    const int pitch[1] = {shared_width * 4};
    sws_scale(convert_, source, pitch, 0, shared_height, frame_->data, frame_->linesize);
    return true;
  }

  void write(AVPacket* packet) {
    packet->duration = 1;  // one 60 Hz frame each
    output_.write(packet);
  }

  AvOutput output_;
  AVFrame* frame_ = nullptr;
  SwsContext* convert_ = nullptr;
  scaling::PictureScaler scaler_{scaling::PictureScaler::Code::fastest, scaling::PictureScaler::Reader::this_process};
  std::vector<uint32_t> window_;
  ShownPicture shown_;
};

}  // namespace

std::unique_ptr<Recorder> open_shared_recorder(const std::string& path, std::string& error) {
  auto recorder = std::make_unique<SharedRecorder>();
  if (!recorder->open(path, error)) return nullptr;
  return recorder;
}

}  // namespace host::video
