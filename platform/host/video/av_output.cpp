/*
 * Muxes one encoded video stream into a capture file and keeps the first failure. Calls go open(),
 * open_encoder(), start(), then encode() and write() as often as needed, then finish(); each step
 * uses what the one before made. libavformat's bytes come out through write_bytes(), whose opaque
 * pointer is the AvOutput itself, so the object must stay where it is once opened. Once failure_
 * is set, encode() and write() do nothing and finish() does not commit the file.
 */
#include "host/video/av_output.hpp"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include "host/process/fatal_signals.hpp"

namespace host::video {

namespace {

constexpr int io_buffer_size = 1 << 16;

}  // namespace

std::string av_reason(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = "";
  if (av_strerror(code, text, sizeof text) < 0) snprintf(text, sizeof text, "libav error %d", code);
  return text;
}

// Runs after a failure at any step, so members may still be null. Freeing the muxer frees stream_
// too, but not a custom io_. The buffer is freed through io_, since libavformat may have replaced
// the one open() allocated.
AvOutput::~AvOutput() {
  if (muxer_ != nullptr) avformat_free_context(muxer_);
  if (io_ != nullptr) {
    av_freep(&io_->buffer);
    avio_context_free(&io_);
  }
  avcodec_free_context(&encoder_);
  av_packet_free(&packet_);
  // file_ removes the temporary unless finish() put it in place.
}

int AvOutput::write_bytes(void* opaque, uint8_t* bytes, int size) {
  auto* output = static_cast<AvOutput*>(opaque);
  if (output->failed()) return AVERROR(EIO);
  if (fwrite(bytes, 1, static_cast<size_t>(size), output->file_.stream()) == static_cast<size_t>(size)) return size;
  // A short write need not set errno; EIO then keeps the returned code negative.
  const int reason = errno != 0 ? errno : EIO;
  output->fail(strerror(reason));
  return AVERROR(reason);
}

int64_t AvOutput::seek_bytes(void* opaque, int64_t offset, int whence) {
  FILE* stream = static_cast<AvOutput*>(opaque)->file_.stream();
  // A question about the size must leave the position alone. AVSEEK_FORCE is only a hint, masked
  // off below because fseeko() does not know it.
  if (whence & AVSEEK_SIZE) {
    struct stat file{};
    return fstat(fileno(stream), &file) == 0 ? file.st_size : AVERROR(errno);
  }
  if (fseeko(stream, offset, whence & ~AVSEEK_FORCE) != 0) return AVERROR(errno);
  return ftello(stream);
}

bool AvOutput::open(const std::string& path, const char* format, bool needs_seeking, std::string& error) {
  // Told before opening: a pipe would keep the open waiting for its reader.
  struct stat existing{};
  if (needs_seeking && stat(path.c_str(), &existing) == 0 && (S_ISFIFO(existing.st_mode) || S_ISCHR(existing.st_mode))) {
    error = capture_error(path, "is not a file: an .mp4 is written in two passes");
    return false;
  }
  if (!file_.open("ZENDOK_CAPTURE", path, error)) return false;
  // The muxer's own buffer is the only one: what it flushes is in the file at once, where
  // an .mp4's second pass reads it back.
  setvbuf(file_.stream(), nullptr, _IONBF, 0);
  written_ = file_.written_path();
  packet_ = av_packet_alloc();
  if (avformat_alloc_output_context2(&muxer_, nullptr, format, nullptr) < 0 || packet_ == nullptr) {
    error = capture_error(path, std::string("libavformat has no ") + format + " muxer");
    return false;
  }
  auto* buffer = static_cast<unsigned char*>(av_malloc(io_buffer_size));
  // io_ takes the buffer over; if there is no io_, the buffer is freed below.
  io_ = buffer == nullptr ? nullptr
                          : avio_alloc_context(buffer, io_buffer_size, 1, this, nullptr, write_bytes,
                                               file_.seekable() ? seek_bytes : nullptr);
  if (io_ == nullptr) {
    av_free(buffer);
    error = capture_error(path, strerror(ENOMEM));
    return false;
  }
  io_->seekable = file_.seekable() ? AVIO_SEEKABLE_NORMAL : 0;
  muxer_->pb = io_;
  muxer_->flags |= AVFMT_FLAG_CUSTOM_IO;
  // A second pass opens the file again by this name; "file:" keeps a colon in it a colon.
  av_freep(&muxer_->url);
  muxer_->url = av_strdup(("file:" + written_).c_str());
  return true;
}

AVCodecContext* AvOutput::open_encoder(const char* encoder, AVDictionary** options,
                                       void (*configure)(AVCodecContext*), std::string& error) {
  const AVCodec* codec = avcodec_find_encoder_by_name(encoder);
  if (codec == nullptr) {
    error = capture_error(target(), std::string("libavcodec has no ") + encoder + " encoder");
    return nullptr;
  }
  encoder_ = avcodec_alloc_context3(codec);
  stream_ = avformat_new_stream(muxer_, nullptr);
  if (encoder_ == nullptr || stream_ == nullptr) {
    error = capture_error(target(), strerror(ENOMEM));
    return nullptr;
  }
  configure(encoder_);
  // Must precede avcodec_open2(): formats with this flag want the codec's headers once, in the
  // extradata that is copied to the stream below.
  if (muxer_->oformat->flags & AVFMT_GLOBALHEADER) encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  int result;
  {
    process::HeldSignals held;  // inherited by every thread the encoder starts
    result = avcodec_open2(encoder_, codec, options);
  }
  if (result >= 0) result = avcodec_parameters_from_context(stream_->codecpar, encoder_);
  if (result < 0) {
    error = capture_error(target(), std::string(encoder) + ": " + av_reason(result));
    return nullptr;
  }
  stream_->time_base = encoder_->time_base;
  stream_->avg_frame_rate = encoder_->framerate;
  // The muxers store the display size from the stream's own, not the codec's.
  stream_->sample_aspect_ratio = encoder_->sample_aspect_ratio;
  return encoder_;
}

bool AvOutput::start(AVDictionary** options, std::string& error) {
  int result = avformat_write_header(muxer_, options);
  // The call can succeed although write_bytes() has failed; fail() then keeps that earlier reason.
  if (result >= 0 && !failed()) return true;
  fail(av_reason(result));
  error = capture_error(target(), failure_);
  return false;
}

void AvOutput::write(AVPacket* packet) {
  if (failed()) return;
  // avformat_write_header() may have changed the stream's time base: from 1/60 to 1/15360, for
  // example, pts 3 becomes 3 * 256 = 768.
  av_packet_rescale_ts(packet, encoder_->time_base, stream_->time_base);
  packet->stream_index = stream_->index;
  // Takes over the packet's reference and leaves it blank, so the caller can fill it again.
  int result = av_interleaved_write_frame(muxer_, packet);
  if (result < 0) fail(av_reason(result));
}

bool AvOutput::finish(std::string& error) {
  if (!failed()) {
    int result = av_write_trailer(muxer_);
    if (result < 0) fail(av_reason(result));
  }
  if (!failed()) {
    // What io_ still buffers must reach the file before commit(). avio_flush() returns nothing, so
    // a failure is read from io_->error.
    avio_flush(io_);
    if (io_->error < 0) fail(av_reason(io_->error));
  }
  if (failed()) {
    error = capture_error(target(), failure_);
    return false;
  }
  return file_.commit(error);
}

}  // namespace host::video
