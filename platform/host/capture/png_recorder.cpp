/*
 * Holds just the latest picture of a run in indexed form and encodes it as a PNG once, at commit.
 * The output stream is opened first, so a bad path fails before anything is recorded.
 */
#include "host/capture/pending_file.hpp"
#include "host/capture/png_writer.hpp"
#include "host/capture/recorders.hpp"
#include "host/scan_out/scan_out.hpp"

namespace host {

namespace {

class PngRecorder : public Recorder {
 public:
  bool open(const std::string& path, std::string& error) { return file_.open("ZENDOK_CAPTURE", path, error); }

  void record(const Adapter& adapter, uint64_t retrace, uint64_t picture) override {
    // recorded_ must be tested too: last_picture_ starts at 0, so a first picture numbered 0 would
    // otherwise be skipped and commit would report that no retrace came.
    if (recorded_ && picture == last_picture_) return;  // last_ holds it already
    scan_out_indexed(adapter, retrace, last_);
    last_picture_ = picture;
    recorded_ = true;
  }

  bool commit(std::string& error) override {
    if (!recorded_) {
      error = capture_error(file_.target(), "the run ended before its first retrace");
      return false;
    }
    std::string reason;
    // A failed write returns before file_.commit, which is reached only with a complete PNG.
    if (!write_indexed_png(file_.stream(), last_, reason)) {
      error = capture_error(file_.target(), reason);
      return false;
    }
    return file_.commit(error);
  }

 private:
  PendingFile file_;
  IndexedPicture last_;
  uint64_t last_picture_ = 0;
  bool recorded_ = false;
};

}  // namespace

std::unique_ptr<Recorder> open_png_recorder(const std::string& path, std::string& error) {
  auto recorder = std::make_unique<PngRecorder>();
  if (!recorder->open(path, error)) return nullptr;
  return recorder;
}

}  // namespace host
