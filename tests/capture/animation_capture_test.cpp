// The exact-rate animations (FILE.apng, FILE.webp), decoded back by other decoders (the
// ffmpeg program for APNG, libwebp's own animation decoder for WebP) and held, retrace by
// retrace, to the scan-out of the same adapter states on the 720 x 400 canvas: text as it
// is, mode 0x13 doubled and centred. APNG's delays must be whole retraces exactly; WebP's
// frame starts within half a millisecond of their retraces'.

#include <gtest/gtest.h>
#include <unistd.h>
#include <webp/demux.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "host/capture/open_outputs.hpp"
#include "png_file.hpp"
#include "host/pc/retrace_timing.hpp"
#include "host/scan_out/scan_out.hpp"
#include "sample_run.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using Canvas = std::vector<uint32_t>;  // 720 x 400, 0x00RRGGBB

// The picture on the canvas, computed here on its own: the largest whole factor, centred.
Canvas on_canvas(const host::RgbPicture& picture) {
  const int factor = std::min(720 / picture.width, 400 / picture.height);
  const int left = (720 - picture.width * factor) / 2, top = (400 - picture.height * factor) / 2;
  Canvas canvas(720 * 400, 0);
  for (int y = 0; y < picture.height * factor; ++y)
    for (int x = 0; x < picture.width * factor; ++x)
      canvas[(top + y) * 720 + left + x] = picture.pixels[(y / factor) * picture.width + x / factor] & 0xFFFFFF;
  return canvas;
}

// What an animation shows: each frame's canvas and its start, in retraces from the first
// frame's, and the retraces the whole lasts.
struct Shown {
  std::vector<Canvas> frames;
  std::vector<uint64_t> starts;
  uint64_t length = 0;
};

// A run as the recorder saw it: the retrace and canvas of every record() call.
struct Recorded {
  std::vector<uint64_t> retraces;
  std::vector<Canvas> canvases;
  size_t changes = 0;  // the canvases unlike the one before, the first included
};

// The sample run (text with changing palette and page, then mode 0x13, with still retraces).
Recorded play_sample(host::Recorder& recorder) {
  test_support::SampleRun run;
  run.play(recorder);
  Recorded recorded;
  recorded.retraces = run.retraces;
  for (const host::RgbPicture& picture : run.pictures) recorded.canvases.push_back(on_canvas(picture));
  return recorded;
}

// One mode 0x13 picture (no cursor to blink) held for 300 retraces, longer than one APNG
// frame's delay can say, then another.
Recorded play_long_hold(host::Recorder& recorder) {
  host::Adapter adapter;
  adapter.set_mode(graphics_mode_320x200);
  adapter.dac[1] = {63, 20, 0};
  Recorded recorded;
  for (uint64_t retrace = 1; retrace <= 302; ++retrace) {
    if (retrace == 301) adapter.graphics_page[320 * 100 + 160] = 1;
    recorder.record(adapter, retrace, retrace <= 300 ? 1 : 2);
    host::RgbPicture picture;
    host::scan_out(adapter, retrace, picture);
    recorded.retraces.push_back(retrace);
    recorded.canvases.push_back(on_canvas(picture));
  }
  return recorded;
}

// Every retrace of the run shows its own picture, the animation lasts the run's retraces,
// and (where `each_once`) every distinct picture is one frame.
void expect_shows_run(const Shown& shown, Recorded recorded, bool each_once) {
  for (size_t i = 0; i < recorded.canvases.size(); ++i)
    recorded.changes += i == 0 || recorded.canvases[i] != recorded.canvases[i - 1];
  ASSERT_FALSE(shown.frames.empty());
  ASSERT_EQ(shown.frames.size(), shown.starts.size());
  EXPECT_EQ(shown.starts[0], 0u);
  EXPECT_EQ(shown.length, recorded.retraces.size());
  if (each_once) {
    EXPECT_EQ(shown.frames.size(), recorded.changes);
  }
  size_t frame = 0;
  for (size_t i = 0; i < recorded.retraces.size(); ++i) {
    const uint64_t at = recorded.retraces[i] - recorded.retraces[0];
    while (frame + 1 < shown.starts.size() && shown.starts[frame + 1] <= at) ++frame;
    EXPECT_TRUE(shown.frames[frame] == recorded.canvases[i]) << "retrace " << recorded.retraces[i];
  }
}

uint32_t big_endian(const uint8_t* bytes) {
  return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

std::vector<uint8_t> file_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The APNG's frame delays straight from its fcTL chunks, each a whole number of retraces of
// exactly 500 / 35043 s; ffmpeg decodes the pixels.
Shown decode_apng(const fs::path& file) {
  Shown shown;
  const std::vector<uint8_t> bytes = file_bytes(file);
  uint32_t declared = 0, controls = 0, at_start = 0;
  for (size_t at = 8; at + 12 <= bytes.size();) {
    const uint32_t length = big_endian(&bytes[at]);
    const std::string type(bytes.begin() + at + 4, bytes.begin() + at + 8);
    const uint8_t* data = &bytes[at + 8];
    if (type == "IHDR") {
      EXPECT_EQ(big_endian(data), 720u);
      EXPECT_EQ(big_endian(data + 4), 400u);
    } else if (type == "acTL") {
      declared = big_endian(data);
      EXPECT_EQ(big_endian(data + 4), 0u) << "loops forever";
    } else if (type == "fcTL") {
      const uint32_t numerator = uint32_t(data[20]) << 8 | data[21], denominator = uint32_t(data[22]) << 8 | data[23];
      EXPECT_EQ(denominator, 35043u) << "frame " << controls;
      EXPECT_EQ(numerator % 500, 0u) << "frame " << controls;
      EXPECT_GT(numerator, 0u) << "frame " << controls;
      shown.starts.push_back(at_start);
      at_start += numerator / 500;
      ++controls;
    }
    at += 12 + length;
  }
  EXPECT_EQ(declared, controls);
  shown.length = at_start;

  const fs::path raw = file.parent_path() / "decoded.rgb";
  test_support::Finished decode = test_support::run(
      {.arguments = {FFMPEG_PROGRAM, "-v", "error", "-i", file.string(), "-fps_mode", "passthrough", "-f", "rawvideo",
                     "-pix_fmt", "rgb24", "-y", raw.string()}},
      120s);
  EXPECT_EQ(decode.exit_code, 0) << decode.errors;
  const std::vector<uint8_t> rgb = file_bytes(raw);
  for (size_t at = 0; at + 720 * 400 * 3 <= rgb.size(); at += 720 * 400 * 3) {
    Canvas canvas(720 * 400);
    for (size_t i = 0; i < canvas.size(); ++i)
      canvas[i] = uint32_t(rgb[at + i * 3]) << 16 | uint32_t(rgb[at + i * 3 + 1]) << 8 | rgb[at + i * 3 + 2];
    shown.frames.push_back(std::move(canvas));
  }
  return shown;
}

// Retraces since the first frame for a time in milliseconds, which must lie within half a
// millisecond of that retrace's start.
uint64_t retraces_at(int milliseconds) {
  const double retraces = milliseconds * host::retraces_per_1000_seconds / 1e6;
  const uint64_t nearest = static_cast<uint64_t>(std::llround(retraces));
  EXPECT_LT(std::fabs(nearest * 1e6 / host::retraces_per_1000_seconds - milliseconds), 0.5) << milliseconds << " ms";
  return nearest;
}

Shown decode_webp(const fs::path& file) {
  Shown shown;
  const std::vector<uint8_t> bytes = file_bytes(file);
  WebPData data{bytes.data(), bytes.size()};
  WebPAnimDecoderOptions options;
  EXPECT_TRUE(WebPAnimDecoderOptionsInit(&options));
  options.color_mode = MODE_RGBA;
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  EXPECT_NE(decoder, nullptr) << "not an animated WebP";
  if (decoder == nullptr) return shown;
  WebPAnimInfo info;
  EXPECT_TRUE(WebPAnimDecoderGetInfo(decoder, &info));
  EXPECT_EQ(info.canvas_width, 720u);
  EXPECT_EQ(info.canvas_height, 400u);
  EXPECT_EQ(info.loop_count, 0u) << "loops forever";
  int started = 0;
  for (uint8_t* pixels = nullptr; WebPAnimDecoderHasMoreFrames(decoder);) {
    int ended = 0;  // a frame's timestamp is its end
    if (!WebPAnimDecoderGetNext(decoder, &pixels, &ended)) {
      ADD_FAILURE() << "frame " << shown.frames.size() << " does not decode";
      break;
    }
    Canvas canvas(720 * 400);
    for (size_t i = 0; i < canvas.size(); ++i) {
      EXPECT_EQ(pixels[i * 4 + 3], 255) << "opaque";
      canvas[i] = uint32_t(pixels[i * 4]) << 16 | uint32_t(pixels[i * 4 + 1]) << 8 | pixels[i * 4 + 2];
    }
    shown.frames.push_back(std::move(canvas));
    shown.starts.push_back(retraces_at(started));
    started = ended;
  }
  shown.length = retraces_at(started);
  WebPAnimDecoderDelete(decoder);
  return shown;
}

class AnimationCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("animation_capture_test_" + std::to_string(getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_;
};

TEST_F(AnimationCaptureTest, EveryRetraceShowsItsPictureAtItsTime) {
  struct Case {
    const char* file;
    Shown (*decode)(const fs::path&);
    bool each_once;  // APNG goes on in further frames where a picture outlasts a frame's delay
  };
  const Case forms[] = {{"run.apng", decode_apng, false}, {"run.webp", decode_webp, true}};
  const struct {
    const char* name;
    Recorded (*play)(host::Recorder&);
  } runs[] = {{"sample run", play_sample}, {"long hold", play_long_hold}};
  for (const Case& form : forms)
    for (const auto& run : runs) {
      SCOPED_TRACE(std::string(form.file) + ", " + run.name);
      const fs::path file = folder_ / form.file;
      std::string error;
      auto recorder = host::open_recorder(file.string(), error);
      ASSERT_NE(recorder, nullptr) << error;
      Recorded recorded = run.play(*recorder);
      ASSERT_TRUE(recorder->commit(error)) << error;
      recorder.reset();
      expect_shows_run(form.decode(file), std::move(recorded), form.each_once);
      fs::remove(file);
    }
}

// A whole zendok run (text, the fire in mode 0x13, the credits) against its frames folder,
// one PNG per retrace from 1, from a run with the same settings.
TEST_F(AnimationCaptureTest, ZendokRunShowsItsFramesFolder) {
  auto run = [&](const std::string& capture) {
    test_support::Finished ran = test_support::run(
        {.arguments = {ZENDOK_PROGRAM},
         .environment = {"ZENDOK_DISPLAY=headless", "ZENDOK_TIME=21:47:05.33", "ZENDOK_KEYS=1s:space",
                         "ZENDOK_CAPTURE=" + capture}},
        120s);
    EXPECT_EQ(ran.exit_code, 0) << ran.errors;
  };
  const fs::path frames = folder_ / "frames";
  run(frames.string() + "/");
  Recorded recorded;
  for (uint64_t retrace = 1;; ++retrace) {
    char name[16];
    snprintf(name, sizeof name, "%06llu.png", static_cast<unsigned long long>(retrace));
    if (!fs::exists(frames / name)) break;
    std::string error;
    std::optional<test_support::PngFile> png = test_support::read_png((frames / name).string(), &error);
    ASSERT_TRUE(png) << name << ": " << error;
    host::RgbPicture picture{static_cast<uint16_t>(png->width), static_cast<uint16_t>(png->height), png->pixels};
    recorded.retraces.push_back(retrace);
    recorded.canvases.push_back(on_canvas(picture));
  }
  ASSERT_GT(recorded.retraces.size(), 70u) << "a second of fire at least";
  const struct {
    const char* file;
    Shown (*decode)(const fs::path&);
  } forms[] = {{"run.apng", decode_apng}, {"run.webp", decode_webp}};
  for (const auto& form : forms) {
    SCOPED_TRACE(form.file);
    run((folder_ / form.file).string());
    expect_shows_run(form.decode(folder_ / form.file), recorded, true);
  }
}

TEST_F(AnimationCaptureTest, ApngIntoWhatCannotBeWrittenAgainIsRefusedAtOnce) {
  std::string error;
  fs::create_symlink("/dev/null", folder_ / "null.apng");
  auto recorder = host::open_recorder((folder_ / "null.apng").string(), error);
  EXPECT_EQ(recorder, nullptr);
  EXPECT_EQ(error.rfind("ZENDOK_CAPTURE: cannot write \"", 0), 0u) << error;
  const std::string reason = "null.apng\": is not a file: an .apng is written in two passes";
  EXPECT_TRUE(error.ends_with(reason)) << error;
}

TEST_F(AnimationCaptureTest, RunEndingBeforeItsFirstRetraceFails) {
  for (const char* name : {"early.apng", "early.webp"}) {
    SCOPED_TRACE(name);
    std::string error;
    auto recorder = host::open_recorder((folder_ / name).string(), error);
    ASSERT_NE(recorder, nullptr) << error;
    EXPECT_FALSE(recorder->commit(error));
    EXPECT_NE(error.find("the run ended before its first retrace"), std::string::npos) << error;
    recorder.reset();
    EXPECT_TRUE(fs::is_empty(folder_)) << "nothing left behind";
  }
}

}  // namespace
