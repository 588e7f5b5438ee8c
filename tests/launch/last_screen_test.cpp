// What a recording shows after the program exits: the screen it left, as the picture of the
// next retrace, held for every retrace that begins within 2 s of that one. A run stopped
// from outside (the limit) ends on its last retrace. The trace is the run's alone.

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "host/pc/retrace_timing.hpp"
#include "png_file.hpp"

namespace fs = std::filesystem;

namespace {

using test_support::PngFile;

// The retraces that begin within 2 s of the first after the exit.
uint64_t held_retraces() {
  uint64_t count = 0;
  while (host::retrace_start_ns(1 + count) - host::retrace_start_ns(1) < 2'000'000'000) ++count;
  return count;
}

std::string picture_name(uint64_t retrace) {
  char name[16];
  snprintf(name, sizeof name, "%06llu.png", static_cast<unsigned long long>(retrace));
  return name;
}

// The retrace of the trace's last line, the exit.
uint64_t last_traced_retrace(const std::string& trace) {
  std::ifstream in(trace);
  std::string line, last;
  while (std::getline(in, line)) last = line;
  EXPECT_NE(last.find(" exit "), std::string::npos) << last;
  return std::stoull(last);
}

// The one text cell (9 x 16 pixels) inside which two text pictures differ, if any: the
// cursor's, which blinks. False when they differ in more than one cell.
bool same_but_one_cell(const PngFile& a, const PngFile& b) {
  if (a.width != b.width || a.height != b.height) return false;
  int cell = -1;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const size_t at = static_cast<size_t>(y) * a.width + x;
      if (a.indices[at] == b.indices[at]) continue;
      const int here = y / 16 * 80 + x / 9;
      if (cell >= 0 && cell != here) return false;
      cell = here;
    }
  return true;
}

// Whether text row `row` of a text picture shows colour `colour` anywhere.
bool row_shows(const PngFile& picture, int row, uint8_t colour) {
  for (int y = row * 16; y < row * 16 + 16; ++y)
    for (int x = 0; x < picture.width; ++x)
      if (picture.indices[static_cast<size_t>(y) * picture.width + x] == colour) return true;
  return false;
}

class RecordingEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = fs::temp_directory_path() / ("last_screen_test_" + std::to_string(getpid()));
    fs::remove_all(scratch_);
    fs::create_directories(scratch_);
  }
  void TearDown() override { fs::remove_all(scratch_); }

  test_support::Finished run(const char* program, std::vector<std::string> variables) {
    variables.push_back("ZENDOK_DISPLAY=headless");
    variables.push_back("ZENDOK_TIME=21:47:05.33");
    variables.push_back("PATH=/usr/bin:/bin");
    return test_support::run({.arguments = {program}, .environment = variables, .only_this_environment = true});
  }
  std::string path(const std::string& name) const { return (scratch_ / name).string(); }

  fs::path scratch_;
};

// Every intro, the ways a program ends (its credits, Ctrl-Break's ^C, zendok's credits
// written a few milliseconds before its exit and after the last retrace), and the limit.
TEST_F(RecordingEnd, AFramesFolderEndsOnTheScreenTheProgramLeftHeldTwoSeconds) {
  struct Case {
    const char* name;
    const char* program;
    const char* keys;
    const char* limit;
    int exit_code;
    bool held;
    bool fire;  // zendok: the fire's frame before, text after
  };
  const Case cases[] = {
      {"zendok", ZENDOK_PROGRAM, "1s:space", "600s", 0, true, true},
      {"zendok ctrl-break", ZENDOK_PROGRAM, "1s:ctrl-break", "600s", 255, true, true},
      {"lumora", LUMORA_PROGRAM, "500ms:space", "600s", 0, true, false},
      {"vusk", VUSK_PROGRAM, "500ms:space", "600s", 0, true, false},
      {"zendok at the limit", ZENDOK_PROGRAM, "", "1s", 124, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string frames = path("frames/"), trace = path("run.trace");
    fs::remove_all(frames);
    test_support::Finished ran = run(c.program, {std::string("ZENDOK_KEYS=") + c.keys, "ZENDOK_CAPTURE=" + frames,
                                                 "ZENDOK_TRACE=" + trace, std::string("ZENDOK_LIMIT=") + c.limit});
    ASSERT_EQ(ran.exit_code, c.exit_code) << ran.errors;
    const uint64_t last = last_traced_retrace(trace);
    const uint64_t held = c.held ? held_retraces() : 0;
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(frames)) files += entry.is_regular_file();
    EXPECT_EQ(files, last + held) << "the run's retraces, then the held ones";
    if (!c.held) {
      EXPECT_FALSE(fs::exists(frames + picture_name(last + 1)));
      continue;
    }
    std::optional<PngFile> before = test_support::read_png(frames + picture_name(last));
    std::optional<PngFile> first = test_support::read_png(frames + picture_name(last + 1));
    ASSERT_TRUE(before && first);
    ASSERT_EQ(first->width, 720) << "text mode";
    for (uint64_t retrace = last + 2; retrace <= last + held; ++retrace) {
      std::optional<PngFile> later = test_support::read_png(frames + picture_name(retrace));
      ASSERT_TRUE(later) << retrace;
      ASSERT_TRUE(same_but_one_cell(*first, *later)) << "retrace " << retrace << " shows another screen";
    }
    if (c.fire) {
      // The fire's last frame before; after it, the text the program wrote as it left: the
      // second credit line in white, or ^C after the first.
      EXPECT_EQ(before->width, 320);
      EXPECT_TRUE(row_shows(*first, 0, 7)) << "the first credit line, light grey";
      EXPECT_TRUE(row_shows(*first, 1, c.exit_code == 0 ? 15 : 7)) << "the second line";
    } else {
      // The fades' credits stood 2 s before the exit: the same screen goes on.
      EXPECT_TRUE(same_but_one_cell(*before, *first));
    }
  }
}

// The last picture (.png) and the animation (.gif) of zendok end on its credits too, the GIF's
// last frames lasting the 2 s; both against the frames folder of the same run.
TEST_F(RecordingEnd, ThePictureAndTheAnimationEndOnZendoksCredits) {
  const std::vector<std::string> settings = {"ZENDOK_KEYS=1s:space"};
  auto with = [&](const std::string& variable) {
    std::vector<std::string> all = settings;
    all.push_back(variable);
    return all;
  };
  ASSERT_EQ(run(ZENDOK_PROGRAM, with("ZENDOK_CAPTURE=" + path("frames/"))).exit_code, 0);
  ASSERT_EQ(run(ZENDOK_PROGRAM, with("ZENDOK_TRACE=" + path("run.trace"))).exit_code, 0);
  ASSERT_EQ(run(ZENDOK_PROGRAM, with("ZENDOK_CAPTURE=" + path("last.png"))).exit_code, 0);
  ASSERT_EQ(run(ZENDOK_PROGRAM, with("ZENDOK_CAPTURE=" + path("run.gif"))).exit_code, 0);
  const uint64_t last = last_traced_retrace(path("run.trace")), held = held_retraces();

  std::optional<PngFile> folder_last = test_support::read_png(path("frames/" + picture_name(last + held)));
  std::optional<PngFile> png = test_support::read_png(path("last.png"));
  ASSERT_TRUE(folder_last && png);
  EXPECT_EQ(png->width, 720);
  EXPECT_TRUE(png->indices == folder_last->indices) << "the .png is the held screen's last picture";

  int code = 0;
  GifFileType* gif = DGifOpenFileName(path("run.gif").c_str(), &code);
  ASSERT_NE(gif, nullptr) << GifErrorString(code);
  ASSERT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
  ASSERT_EQ(static_cast<uint64_t>(gif->ImageCount), last + held) << "one frame a retrace";
  // The first held frame is whole (the mode changed): the folder's picture of that retrace.
  const SavedImage& first = gif->SavedImages[last];
  std::optional<PngFile> folder_first = test_support::read_png(path("frames/" + picture_name(last + 1)));
  ASSERT_TRUE(folder_first);
  ASSERT_EQ(first.ImageDesc.Width, 720);
  ASSERT_EQ(first.ImageDesc.Height, 400);
  EXPECT_TRUE(std::equal(folder_first->indices.begin(), folder_first->indices.end(), first.RasterBits));
  // The held frames last from the start of retrace last + 1 to that of last + held + 1.
  int held_centiseconds = 0;
  for (int i = static_cast<int>(last); i < gif->ImageCount; ++i) {
    GraphicsControlBlock control{};
    ASSERT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
    held_centiseconds += control.DelayTime;
  }
  // As the GIF keeps times: each retrace's start in hundredths, rounded to the nearest.
  const auto centiseconds = [](uint64_t retrace) { return (retrace * 200'000 + 70'086) / 140'172; };
  EXPECT_EQ(static_cast<uint64_t>(held_centiseconds), centiseconds(last + held + 1) - centiseconds(last + 1));
  DGifCloseFile(gif, &code);
}

}  // namespace
