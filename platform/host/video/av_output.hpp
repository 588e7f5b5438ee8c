#pragma once
// One video stream muxed by libavformat into a PendingFile: written under the capture's
// temporary name and put in place on finish(), so a run cut short leaves nothing. The
// muxer writes through the file's own stream; the first write error is kept and stops the
// rest.

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "host/capture/pending_file.hpp"

namespace host::video {

// libav's words for an error code.
std::string av_reason(int code);

class AvOutput {
 public:
  AvOutput() = default;
  AvOutput(const AvOutput&) = delete;
  AvOutput& operator=(const AvOutput&) = delete;
  ~AvOutput();

  // Opens the capture file for muxer `format` ("matroska", "mp4"). `needs_seeking`: the
  // muxer must go back in its file (an .mp4's index), so a pipe or a device is refused.
  bool open(const std::string& path, const char* format, bool needs_seeking, std::string& error);

  // The encoder, opened with `options` (consumed), and the stream it feeds. The library's
  // threads start here with the process's fatal signals held, so that those reach only
  // the program's own thread.
  AVCodecContext* open_encoder(const char* encoder, AVDictionary** options, void (*configure)(AVCodecContext*),
                               std::string& error);

  // The header, with the muxer's `options` (consumed); else `error`.
  bool start(AVDictionary** options, std::string& error);

  // Sends a frame to the encoder (nullptr: the end) and hands each packet it gives to
  // `take` (in the codec's time base), which writes it with write().
  template <typename Take>
  void encode(const AVFrame* frame, Take take) {
    if (failed()) return;
    int result = avcodec_send_frame(encoder_, frame);
    if (result < 0) return fail(av_reason(result));
    while ((result = avcodec_receive_packet(encoder_, packet_)) >= 0) {
      take(packet_);
      av_packet_unref(packet_);
      if (failed()) return;
    }
    if (result != AVERROR(EAGAIN) && result != AVERROR_EOF) fail(av_reason(result));
  }

  // A packet in the codec's time base into the file.
  void write(AVPacket* packet);

  // Ends the stream, writes the trailer and puts the file in place; else `error`.
  bool finish(std::string& error);

  void fail(const std::string& reason) {
    if (failure_.empty()) failure_ = reason;
  }
  bool failed() const { return !failure_.empty(); }
  const std::string& target() const { return file_.target(); }

 private:
  static int write_bytes(void* opaque, uint8_t* bytes, int size);
  static int64_t seek_bytes(void* opaque, int64_t offset, int whence);

  PendingFile file_;
  std::string written_;  // where the bytes go: the temporary, or the target itself
  AVFormatContext* muxer_ = nullptr;
  AVIOContext* io_ = nullptr;
  AVCodecContext* encoder_ = nullptr;
  AVStream* stream_ = nullptr;
  AVPacket* packet_ = nullptr;
  std::string failure_;
};

}  // namespace host::video
