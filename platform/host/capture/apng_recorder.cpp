// FILE.apng: every distinct picture once, losslessly, on the recordings' one canvas, each
// lasting exactly until the next picture's retrace.
//
// libpng writes no animation chunks, so the file is put together here: PNG's own chunks
// around rows that zlib compresses. A frame lasts k retraces, k * 500 / 35043 s (70.086 Hz
// exactly); the fraction's 16-bit numerator holds at most 131 retraces, so a picture shown
// longer goes on in further frames of one unchanged pixel.
#include <errno.h>
#include <string.h>
#include <zlib.h>

#include <algorithm>
#include <vector>

#include "host/capture/canvas.hpp"
#include "host/capture/pending_file.hpp"
#include "host/capture/recorders.hpp"
#include "host/capture/shown_picture.hpp"
#include "host/pc/retrace_timing.hpp"

namespace host {

namespace {

// A retrace lasts 1000 / 70086 s = 500 / 35043 s.
constexpr uint32_t retrace_numerator = 500;
constexpr uint32_t retrace_denominator = retraces_per_1000_seconds / 2;
constexpr uint64_t most_retraces_a_frame = 65535 / retrace_numerator;

struct Area {
  int left = 0, top = 0, width = 0, height = 0;
};

// The smallest rectangle holding every pixel that differs; the top left pixel when none does
// (a frame cannot be empty: two pictures of other sizes can look alike on the canvas).
Area changed_area(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after) {
  int top = canvas_height, bottom = 0, left = canvas_width, right = 0;
  for (int y = 0; y < canvas_height; ++y) {
    const uint32_t* a = before.data() + y * canvas_width;
    const uint32_t* b = after.data() + y * canvas_width;
    int x = 0;
    while (x < canvas_width && a[x] == b[x]) ++x;
    if (x == canvas_width) continue;
    int end = canvas_width;
    while (a[end - 1] == b[end - 1]) --end;
    top = std::min(top, y), bottom = y + 1;
    left = std::min(left, x), right = std::max(right, end);
  }
  if (bottom == 0) return {0, 0, 1, 1};
  return {left, top, right - left, bottom - top};
}

void put32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void put16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value >> 8));
  out.push_back(static_cast<uint8_t>(value));
}

// The sum of the filtered bytes taken as signed: the usual guess at what compresses best.
unsigned cost(const uint8_t* bytes, size_t length) {
  unsigned sum = 0;
  for (size_t i = 0; i < length; ++i) sum += bytes[i] < 128 ? bytes[i] : 256 - bytes[i];
  return sum;
}

// The area's rows as RGB, each filtered by none, Sub or Up, whichever looks smallest, then
// compressed: the data of one frame.
bool compress_area(const std::vector<uint32_t>& canvas, const Area& area, std::vector<uint8_t>& data) {
  const size_t row_bytes = static_cast<size_t>(area.width) * 3;
  std::vector<uint8_t> rows, row(row_bytes), above(row_bytes, 0), sub(row_bytes), up(row_bytes);
  rows.reserve((row_bytes + 1) * area.height);
  for (int y = area.top; y < area.top + area.height; ++y) {
    const uint32_t* pixel = canvas.data() + y * canvas_width + area.left;
    for (int x = 0; x < area.width; ++x) {
      row[x * 3] = static_cast<uint8_t>(pixel[x] >> 16);
      row[x * 3 + 1] = static_cast<uint8_t>(pixel[x] >> 8);
      row[x * 3 + 2] = static_cast<uint8_t>(pixel[x]);
    }
    for (size_t i = 0; i < row_bytes; ++i) {
      sub[i] = static_cast<uint8_t>(row[i] - (i >= 3 ? row[i - 3] : 0));
      up[i] = static_cast<uint8_t>(row[i] - above[i]);
    }
    const unsigned none_cost = cost(row.data(), row_bytes), sub_cost = cost(sub.data(), row_bytes),
                   up_cost = cost(up.data(), row_bytes);
    const std::vector<uint8_t>* best = &row;
    uint8_t filter = 0;
    if (sub_cost < none_cost) best = &sub, filter = 1;
    if (up_cost < std::min(none_cost, sub_cost)) best = &up, filter = 2;
    rows.push_back(filter);
    rows.insert(rows.end(), best->begin(), best->end());
    std::swap(above, row);
  }
  uLongf size = compressBound(rows.size());
  data.resize(size);
  // zlib's default level: the best costs four times the CPU for 6 % less, and a live display
  // recording an .apng must keep up with the retraces.
  if (compress2(data.data(), &size, rows.data(), rows.size(), Z_DEFAULT_COMPRESSION) != Z_OK) return false;
  data.resize(size);
  return true;
}

class ApngRecorder : public Recorder {
 public:
  bool open(const std::string& path, std::string& error) {
    if (!file_.open("ZENDOK_CAPTURE", path, error)) return false;
    // The frame count comes first in the file and is known only at the end.
    if (!file_.seekable()) {
      error = capture_error(path, "is not a file: an .apng is written in two passes");
      return false;
    }
    canvas_.assign(canvas_width * canvas_height, 0);
    fresh_ = canvas_;
    return true;
  }

  void record(const Adapter& adapter, uint64_t retrace, uint64_t picture) override {
    last_retrace_ = retrace;
    if (!failure_.empty() || !shown_.take(adapter, retrace, picture)) return;
    if (have_pending_) {
      write_pending(retrace - pending_retrace_);
    } else {
      write_header();
    }
    draw_canvas(shown_.picture(), fresh_.data(), canvas_width);
    pending_area_ = have_pending_ ? changed_area(canvas_, fresh_) : Area{0, 0, canvas_width, canvas_height};
    std::swap(canvas_, fresh_);
    if (!compress_area(canvas_, pending_area_, pending_data_)) failure_ = "zlib cannot compress a frame";
    have_pending_ = true;
    pending_retrace_ = retrace;
  }

  bool commit(std::string& error) override {
    if (!shown_.any() && failure_.empty()) failure_ = "the run ended before its first retrace";
    write_pending(last_retrace_ + 1 - pending_retrace_);
    write_chunk("IEND", {});
    if (failure_.empty()) write_animation_control();
    if (failure_.empty() && fflush(file_.stream()) != 0) failure_ = strerror(errno);
    if (!failure_.empty()) {
      error = capture_error(file_.target(), failure_);
      return false;
    }
    return file_.commit(error);
  }

 private:
  void write(const void* bytes, size_t length) {
    if (failure_.empty() && fwrite(bytes, 1, length, file_.stream()) != length)
      failure_ = strerror(errno != 0 ? errno : EIO);
  }

  void write_chunk(const char* type, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> chunk;
    chunk.reserve(data.size() + 12);
    put32(chunk, static_cast<uint32_t>(data.size()));
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    put32(chunk, static_cast<uint32_t>(crc32(0, chunk.data() + 4, static_cast<uInt>(chunk.size() - 4))));
    write(chunk.data(), chunk.size());
  }

  // The signature, the 720 x 400 RGB header and a place for the animation control.
  void write_header() {
    static const uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    write(signature, sizeof signature);
    std::vector<uint8_t> header;
    put32(header, canvas_width);
    put32(header, canvas_height);
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits a channel, RGB, no interlace
    write_chunk("IHDR", header);
    write_animation_control();
  }

  // acTL right after the header: the frame count, and loop forever.
  void write_animation_control() {
    if (frames_ != 0 && fseek(file_.stream(), animation_control_at, SEEK_SET) != 0) {
      failure_ = strerror(errno);
      return;
    }
    std::vector<uint8_t> control;
    put32(control, frames_);
    put32(control, 0);
    write_chunk("acTL", control);
  }

  // The pending frame, lasting `retraces`; beyond a frame's longest, one unchanged pixel more
  // at a time.
  void write_pending(uint64_t retraces) {
    while (failure_.empty() && have_pending_ && retraces > 0) {
      const uint64_t lasting = std::min(retraces, most_retraces_a_frame);
      std::vector<uint8_t> control;
      put32(control, sequence_++);
      put32(control, pending_area_.width);
      put32(control, pending_area_.height);
      put32(control, pending_area_.left);
      put32(control, pending_area_.top);
      put16(control, static_cast<uint32_t>(lasting * retrace_numerator));
      put16(control, retrace_denominator);
      control.insert(control.end(), {0, 0});  // keep the canvas; replace the area's pixels
      write_chunk("fcTL", control);
      if (frames_ == 0) {
        write_chunk("IDAT", pending_data_);
      } else {
        std::vector<uint8_t> data;
        put32(data, sequence_++);
        data.insert(data.end(), pending_data_.begin(), pending_data_.end());
        write_chunk("fdAT", data);
      }
      ++frames_;
      retraces -= lasting;
      if (retraces > 0) {
        pending_area_ = {0, 0, 1, 1};
        if (!compress_area(canvas_, pending_area_, pending_data_)) failure_ = "zlib cannot compress a frame";
      }
    }
  }

  // The signature (8 bytes) and the header chunk (25) come before it.
  static constexpr long animation_control_at = 33;

  PendingFile file_;
  ShownPicture shown_;
  std::string failure_;
  std::vector<uint32_t> canvas_, fresh_;  // the canvas as the frames so far leave it; the next
  std::vector<uint8_t> pending_data_;
  Area pending_area_;
  bool have_pending_ = false;
  uint64_t pending_retrace_ = 0, last_retrace_ = 0;
  uint32_t sequence_ = 0, frames_ = 0;
};

}  // namespace

std::unique_ptr<Recorder> open_apng_recorder(const std::string& path, std::string& error) {
  auto recorder = std::make_unique<ApngRecorder>();
  if (!recorder->open(path, error)) return nullptr;
  return recorder;
}

}  // namespace host
