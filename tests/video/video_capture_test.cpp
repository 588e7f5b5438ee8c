// The two videos of whole runs, read back by ffprobe and the libav decoder (the ffmpeg
// program) and held to the frames folder of the same run: each .mkv frame every pixel of
// its retrace's picture, at its retrace's time; each .mp4 frame the picture of its time as
// the window's scaler draws it, within H.264's error.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "host/scan_out/scan_out.hpp"
#include "host/video/video_recorders.hpp"
#include "host/scan_out/picture_scaler.hpp"
#include "png_file.hpp"
#include "sample_run.hpp"

namespace fs = std::filesystem;
using test_support::Finished;
using namespace std::chrono_literals;

namespace {

// Retrace n begins at n * 10^12 / 70086 ns.
double retrace_ms(uint64_t n) { return static_cast<double>(n) * 1e6 / 70086.0; }

struct Intro {
  const char* name;
  const char* program;
  std::vector<std::string> settings;
};

const Intro zendok{"zendok", ZENDOK_PROGRAM, {"ZENDOK_TIME=21:47:05.33", "ZENDOK_KEYS=1s:space"}};
const Intro lumora{"lumora", LUMORA_PROGRAM, {"ZENDOK_KEYS=500ms:space"}};

class Folder {
 public:
  Folder() {
    path_ = fs::temp_directory_path() / ("video_test_" + std::to_string(getpid()) + "_" + std::to_string(rand()));
    fs::create_directories(path_);
  }
  ~Folder() { fs::remove_all(path_); }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

Finished run_intro(const Intro& intro, const std::string& capture) {
  std::vector<std::string> environment = intro.settings;
  environment.push_back("ZENDOK_DISPLAY=headless");
  environment.push_back("ZENDOK_CAPTURE=" + capture);
  return test_support::run({.arguments = {intro.program}, .environment = environment}, 120s);
}

Finished tool(std::vector<std::string> arguments) {
  return test_support::run({.arguments = std::move(arguments)}, 120s);
}

// ffprobe's answer for the one video stream: key=value lines into a map.
std::map<std::string, std::string> stream_of(const std::string& video) {
  Finished probe = tool({FFPROBE_PROGRAM, "-v", "error", "-select_streams", "v", "-show_streams", "-show_format",
                         "-count_frames", "-of", "flat=s=_", video});
  EXPECT_EQ(probe.exit_code, 0) << probe.errors;
  std::map<std::string, std::string> fields;
  std::istringstream lines(probe.output);
  for (std::string line; std::getline(lines, line);) {
    size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string value = line.substr(equals + 1);
    if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
    // streams_stream_0_codec_name, format_duration: the last part names the field.
    std::string key = line.substr(0, equals);
    for (const char* prefix : {"streams_stream_0_", "format_"})
      if (key.rfind(prefix, 0) == 0) key = std::string(prefix[0] == 'f' ? "format." : "") + key.substr(strlen(prefix));
    fields[key] = value;
  }
  return fields;
}

// Every packet's timestamp, in the stream's time base.
std::vector<int64_t> packet_times(const std::string& video) {
  Finished probe = tool({FFPROBE_PROGRAM, "-v", "error", "-select_streams", "v", "-show_entries", "packet=pts", "-of",
                         "csv=p=0", video});
  EXPECT_EQ(probe.exit_code, 0) << probe.errors;
  std::vector<int64_t> times;
  std::istringstream lines(probe.output);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) times.push_back(std::stoll(line));
  return times;
}

// The frames ffmpeg decodes (only those `select` picks, when given), as 8-bit RGB, in order.
std::vector<std::vector<uint8_t>> decoded_frames(const std::string& video, const Folder& folder, int width, int height,
                                                 const std::string& select = "") {
  const std::string raw = folder.file("decoded.rgb");
  std::vector<std::string> arguments = {FFMPEG_PROGRAM, "-v", "error", "-i", video};
  if (!select.empty()) arguments.insert(arguments.end(), {"-vf", "select=" + select});
  arguments.insert(arguments.end(), {"-fps_mode", "passthrough", "-f", "rawvideo", "-pix_fmt", "rgb24", "-y", raw});
  Finished decode = tool(arguments);
  EXPECT_EQ(decode.exit_code, 0) << decode.errors;
  std::ifstream in(raw, std::ios::binary);
  std::vector<std::vector<uint8_t>> frames;
  const size_t size = static_cast<size_t>(width) * height * 3;
  for (std::vector<uint8_t> frame(size); in.read(reinterpret_cast<char*>(frame.data()), size);) frames.push_back(frame);
  fs::remove(raw);
  return frames;
}

// The frames folder of the same run: each retrace's picture, retraces numbered from 1.
std::vector<test_support::PngFile> frames_folder(const Intro& intro, const Folder& folder) {
  const std::string frames = folder.file("frames/");
  Finished ran = run_intro(intro, frames);
  EXPECT_EQ(ran.exit_code, 0) << ran.errors;
  std::vector<test_support::PngFile> pictures;
  for (uint64_t retrace = 1;; ++retrace) {
    char name[16];
    snprintf(name, sizeof name, "%06llu.png", static_cast<unsigned long long>(retrace));
    if (!fs::exists(frames + name)) break;
    std::string error;
    std::optional<test_support::PngFile> png = test_support::read_png(frames + name, &error);
    EXPECT_TRUE(png) << name << ": " << error;
    if (!png) break;
    pictures.push_back(std::move(*png));
  }
  fs::remove_all(frames);
  return pictures;
}

bool same(const test_support::PngFile& a, const test_support::PngFile& b) {
  return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

// The canvas of docs/recordings.md: 720 x 400, text as it is, mode 0x13 doubled and centred.
std::vector<uint8_t> on_canvas(const test_support::PngFile& picture) {
  const int factor = picture.width == 320 ? 2 : 1, left = (720 - picture.width * factor) / 2,
            top = (400 - picture.height * factor) / 2;
  std::vector<uint8_t> canvas(720 * 400 * 3, 0);
  for (int y = 0; y < picture.height * factor; ++y)
    for (int x = 0; x < picture.width * factor; ++x) {
      const uint32_t pixel = picture.at(x / factor, y / factor);
      uint8_t* out = &canvas[((top + y) * 720 + left + x) * 3];
      out[0] = pixel >> 16 & 255, out[1] = pixel >> 8 & 255, out[2] = pixel & 255;
    }
  return canvas;
}

// The picture as the window shows it in 1440 x 1080, as 8-bit RGB.
std::vector<uint8_t> as_window_shows(const test_support::PngFile& picture) {
  host::RgbPicture rgb{static_cast<uint16_t>(picture.width), static_cast<uint16_t>(picture.height), picture.pixels};
  std::vector<uint32_t> window(1440 * 1080);
  host::scaling::PictureScaler scaler;
  scaler.draw(rgb, {1440, 1080}, window.data(), 1440);
  std::vector<uint8_t> out(window.size() * 3);
  for (size_t i = 0; i < window.size(); ++i)
    out[i * 3] = window[i] >> 16 & 255, out[i * 3 + 1] = window[i] >> 8 & 255, out[i * 3 + 2] = window[i] & 255;
  return out;
}

double mean_error(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += std::abs(int(a[i]) - int(b[i]));
  return sum / static_cast<double>(a.size());
}

void check_lossless(const Intro& intro, const Folder& folder, const std::vector<test_support::PngFile>& pictures) {
  const std::string video = folder.file("run.mkv");
  Finished ran = run_intro(intro, video);
  ASSERT_EQ(ran.exit_code, 0) << ran.errors;
  std::map<std::string, std::string> stream = stream_of(video);
  EXPECT_EQ(stream["codec_name"], "ffv1");
  EXPECT_EQ(stream["pix_fmt"], "bgr0") << "RGB, no YUV";
  EXPECT_EQ(stream["width"], "720");
  EXPECT_EQ(stream["height"], "400");
  // Shown at 4:3, as the monitor showed the canvas: the track's display size is the aspect
  // ratio itself (DisplayWidth 4, DisplayHeight 3, DisplayUnit 3, each a one-byte element).
  EXPECT_EQ(stream["sample_aspect_ratio"], "20:27");
  EXPECT_EQ(stream["display_aspect_ratio"], "4:3");
  {
    std::ifstream in(video, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    for (const char* element : {"\x54\xB0\x81\x04", "\x54\xBA\x81\x03", "\x54\xB2\x81\x03"})
      EXPECT_NE(bytes.find(std::string(element, 4)), std::string::npos) << "no Matroska display size element";
  }
  // Version 3, slice CRCs, every frame intra: as the decoder reads the file's header.
  Finished header = tool({FFMPEG_PROGRAM, "-v", "debug", "-debug", "pict", "-i", video, "-frames:v", "1", "-f", "null", "-"});
  EXPECT_NE(header.errors.find("global: ver:3."), std::string::npos) << header.errors;
  EXPECT_NE(header.errors.find(" ec:1 intra:1 "), std::string::npos) << header.errors;

  // Times in milliseconds: every frame's is its retrace's, rounded.
  const std::vector<int64_t> times = packet_times(video);
  std::vector<std::vector<uint8_t>> frames = decoded_frames(video, folder, 720, 400);
  ASSERT_EQ(frames.size(), times.size()) << "one size: every frame decoded at 720 x 400";
  ASSERT_FALSE(frames.empty());

  // The retraces that bring a new picture: the first, and each that differs from the one before.
  std::vector<uint64_t> changes;
  for (uint64_t retrace = 1; retrace <= pictures.size(); ++retrace)
    if (retrace == 1 || !same(pictures[retrace - 1], pictures[retrace - 2])) changes.push_back(retrace);
  ASSERT_EQ(frames.size(), changes.size()) << "every distinct picture once";
  for (size_t i = 0; i < frames.size(); ++i) {
    const uint64_t retrace = changes[i];
    SCOPED_TRACE("frame " + std::to_string(i) + ", retrace " + std::to_string(retrace));
    EXPECT_LE(std::abs(static_cast<double>(times[i]) - retrace_ms(retrace)), 0.5);
    EXPECT_TRUE(frames[i] == on_canvas(pictures[retrace - 1])) << "differs from the frames folder's picture";
  }
  // The last picture lasts to the next retrace: the durations add up to the run.
  const double length_ms = std::stod(stream["format.duration"]) * 1000;
  EXPECT_LE(std::abs(length_ms - retrace_ms(pictures.size() + 1)), 0.5) << "the file lasts as long as the run";
  EXPECT_GT(length_ms, static_cast<double>(times.back()));
}

// The file's top-level boxes in order: the index (moov) before the pictures (mdat).
std::vector<std::string> top_boxes(const std::string& video) {
  std::ifstream in(video, std::ios::binary);
  std::vector<std::string> boxes;
  for (unsigned char header[8]; in.read(reinterpret_cast<char*>(header), 8);) {
    uint64_t size = uint64_t(header[0]) << 24 | header[1] << 16 | header[2] << 8 | header[3];
    boxes.emplace_back(reinterpret_cast<char*>(header + 4), 4);
    if (size == 1) {
      unsigned char large[8];
      in.read(reinterpret_cast<char*>(large), 8);
      size = 0;
      for (unsigned char byte : large) size = size << 8 | byte;
      in.seekg(static_cast<std::streamoff>(size - 16), std::ios::cur);
    } else {
      if (size < 8) break;
      in.seekg(static_cast<std::streamoff>(size - 8), std::ios::cur);
    }
  }
  return boxes;
}

void check_shared(const Intro& intro, const Folder& folder, const std::vector<test_support::PngFile>& pictures) {
  const std::string video = folder.file("run.mp4");
  Finished ran = run_intro(intro, video);
  ASSERT_EQ(ran.exit_code, 0) << ran.errors;
  std::map<std::string, std::string> stream = stream_of(video);
  EXPECT_EQ(stream["codec_name"], "h264");
  EXPECT_EQ(stream["pix_fmt"], "yuv420p");
  EXPECT_EQ(stream["width"], "1440");
  EXPECT_EQ(stream["height"], "1080");
  EXPECT_EQ(stream["r_frame_rate"], "60/1");
  EXPECT_EQ(stream["avg_frame_rate"], "60/1");
  const std::vector<std::string> boxes = top_boxes(video);
  auto at = [&](const char* box) { return std::find(boxes.begin(), boxes.end(), box) - boxes.begin(); };
  EXPECT_LT(at("moov"), at("mdat")) << "+faststart: the index first";
  // A frame every 1/60 s while the run lasts: the k with k / 60 s before the end of its last retrace.
  const uint64_t retraces = pictures.size();
  const uint64_t expected = (retraces + 1) * 60000 / 70086 + ((retraces + 1) * 60000 % 70086 != 0);
  EXPECT_EQ(stream["nb_read_frames"], std::to_string(expected));

  // Frames at the start, early, in the middle and last, each against the picture of the latest retrace
  // begun by its time (the first before any), and against its neighbours' pictures.
  const uint64_t chosen[] = {1, expected / 4, expected / 2, expected - 1};
  std::string select;
  for (uint64_t k : chosen) {
    if (!select.empty()) select += '+';
    select += "eq(n\\,";
    select += std::to_string(k);
    select += ')';
  }
  std::vector<std::vector<uint8_t>> frames = decoded_frames(video, folder, 1440, 1080, select);
  ASSERT_EQ(frames.size(), std::size(chosen));
  for (size_t i = 0; i < frames.size(); ++i) {
    const uint64_t retrace = std::max<uint64_t>(1, chosen[i] * 70086 / 60000);
    SCOPED_TRACE("frame " + std::to_string(chosen[i]) + ", retrace " + std::to_string(retrace));
    ASSERT_LE(retrace, retraces);
    const double error = mean_error(frames[i], as_window_shows(pictures[retrace - 1]));
    EXPECT_LT(error, 2.0) << "mean error per component";
    for (uint64_t other : {retrace - 2, retrace - 1, retrace + 1, retrace + 2}) {
      if (other < 1 || other > retraces || same(pictures[other - 1], pictures[retrace - 1])) continue;
      EXPECT_LT(error, mean_error(frames[i], as_window_shows(pictures[other - 1]))) << "closer to retrace " << other;
    }
  }
}

struct Case {
  const Intro* intro;
  const char* form;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.intro->name << " ." << c.form; }

class VideoCapture : public testing::TestWithParam<Case> {};

TEST_P(VideoCapture, DecodesToTheRunsPicturesAtTheirTimes) {
  Folder folder;
  const std::vector<test_support::PngFile> pictures = frames_folder(*GetParam().intro, folder);
  ASSERT_GT(pictures.size(), 10u);
  // zendok exits before the retrace that would show its credits; the recording holds them.
  if (GetParam().intro == &zendok) {
    EXPECT_EQ(pictures.back().width, 720) << "the run ends on its credits";
  }
  if (std::string(GetParam().form) == "mkv")
    check_lossless(*GetParam().intro, folder, pictures);
  else
    check_shared(*GetParam().intro, folder, pictures);
}

INSTANTIATE_TEST_SUITE_P(Runs, VideoCapture,
                         testing::Values(Case{&zendok, "mkv"}, Case{&lumora, "mkv"}, Case{&zendok, "mp4"},
                                         Case{&lumora, "mp4"}),
                         [](const testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.intro->name) + "_" + info.param.form;
                         });

TEST(VideoCapture, ARunThatChangesModeKeepsOneCanvas) {
  // Text pictures, then mode 0x13 ones, with a few retraces in each that show nothing new.
  Folder folder;
  const std::string video = folder.file("modes.mkv");
  std::string error;
  std::unique_ptr<host::Recorder> recorder = host::video::open_lossless_recorder(video, error);
  ASSERT_NE(recorder, nullptr) << error;
  test_support::SampleRun run;
  run.play(*recorder);
  ASSERT_TRUE(recorder->commit(error)) << error;
  std::vector<test_support::PngFile> pictures;
  for (const host::RgbPicture& rgb : run.pictures) {
    test_support::PngFile shown;
    shown.width = rgb.width, shown.height = rgb.height, shown.pixels = rgb.pixels;
    pictures.push_back(shown);
  }

  const std::vector<int64_t> times = packet_times(video);
  const std::vector<std::vector<uint8_t>> frames = decoded_frames(video, folder, 720, 400);
  ASSERT_EQ(stream_of(video)["width"], "720");
  std::vector<uint64_t> changes;
  for (uint64_t retrace = 1; retrace <= pictures.size(); ++retrace)
    if (retrace == 1 || !same(pictures[retrace - 1], pictures[retrace - 2])) changes.push_back(retrace);
  ASSERT_EQ(frames.size(), changes.size());
  ASSERT_EQ(times.size(), changes.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE("retrace " + std::to_string(changes[i]));
    EXPECT_LE(std::abs(static_cast<double>(times[i]) - retrace_ms(changes[i])), 0.5);
    EXPECT_TRUE(frames[i] == on_canvas(pictures[changes[i] - 1]));
  }
}

// Each frame's time and checksum, as the decoder gives them.
std::string frame_sums(const std::string& video) {
  Finished sums = tool({FFMPEG_PROGRAM, "-v", "error", "-i", video, "-fps_mode", "passthrough", "-f", "framemd5", "-"});
  EXPECT_EQ(sums.exit_code, 0) << sums.errors;
  return sums.output;
}

TEST(VideoCapture, ALiveDisplayRecordsWhatAHeadlessRunDoes) {
  Folder folder;
  // zendok played in a terminal of its own (a pseudo-terminal), read until it has gone.
  std::vector<std::string> environment = zendok.settings;
  environment.insert(environment.end(),
                     {"ZENDOK_DISPLAY=terminal", "TERM=xterm-256color", "ZENDOK_CAPTURE=" + folder.file("live.mkv")});
  test_support::Child live(
      {.arguments = {ZENDOK_PROGRAM}, .environment = environment, .terminal = test_support::TerminalSize{80, 25}});
  std::string drawn;
  const auto give_up = std::chrono::steady_clock::now() + 60s;
  while (std::chrono::steady_clock::now() < give_up && live.read_terminal(drawn, 1s)) {
  }
  ASSERT_EQ(live.wait_for(10s), 0) << drawn;
  Finished headless = run_intro(zendok, folder.file("headless.mkv"));
  ASSERT_EQ(headless.exit_code, 0) << headless.errors;
  const std::string live_sums = frame_sums(folder.file("live.mkv"));
  EXPECT_GT(std::count(live_sums.begin(), live_sums.end(), '\n'), 50);
  EXPECT_EQ(live_sums, frame_sums(folder.file("headless.mkv"))) << "the same pictures at the same times";
}

}  // namespace
