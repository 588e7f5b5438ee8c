// Every capture form written, decoded back through its library, and compared pixel by pixel
// with the scan-out of the same adapter states.

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/capture/open_outputs.hpp"
#include "host/pc/retrace_timing.hpp"
#include "host/scan_out/scan_out.hpp"
#include "png_file.hpp"
#include "sample_run.hpp"

namespace fs = std::filesystem;

namespace {

using test_support::SampleRun;

class CaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps test processes that run side by side apart, and the test name does
    // the same for tests within one process.
    folder_ = fs::temp_directory_path() / ("capture_test_" + std::to_string(getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // An earlier process may have had the same number and left its folder behind, which would
    // upset the tests that count files.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::unique_ptr<host::Recorder> open(const std::string& name) {
    std::string error;
    auto recorder = host::open_recorder((folder_ / name).string(), error);
    // An ASSERT cannot be used in a function that returns a value, so a null recorder still
    // reaches the caller, who has to check it before use.
    EXPECT_NE(recorder, nullptr) << error;
    return recorder;
  }

  static void expect_ordinary_permissions(const fs::path& file) {
    struct stat info{};
    ASSERT_EQ(stat(file.c_str(), &info), 0) << file;
    // The expected mode is that of a file created in the usual way: a umask of 022 gives 0644. A
    // temporary file's tighter 0600 would fail under that umask.
    EXPECT_EQ(info.st_mode & 0777, 0666u & ~current_umask()) << file;
  }

  static mode_t current_umask() {
    // The mask can only be read by setting it, so it is put back at once. It belongs to the whole
    // process, and a file created by another thread in between would miss it.
    mode_t mask = umask(0);
    umask(mask);
    return mask;
  }

  fs::path folder_;
};

// A PNG capture read back; a failure of the test when it cannot be.
test_support::PngFile read_png(const fs::path& file) {
  std::string error;
  std::optional<test_support::PngFile> png = test_support::read_png(file.string(), &error);
  if (!png) ADD_FAILURE() << error;
  // An unreadable file gives an empty picture instead of ending the test, so the caller needs no
  // check of its own.
  return png.value_or(test_support::PngFile{});
}

// The stride is separate from the width so that a picture can be compared with the top left part
// of a wider canvas. The size checks are fatal for this function only; the caller carries on.
void expect_same_picture(const host::RgbPicture& expected, unsigned width, unsigned height,
                         const std::vector<uint32_t>& pixels, unsigned stride, const std::string& what) {
  ASSERT_EQ(width, expected.width) << what;
  ASSERT_EQ(height, expected.height) << what;
  // Mismatches are counted so that a bad picture gives one failure rather than one for each pixel,
  // of which 720 x 400 has 288,000.
  size_t wrong = 0;
  for (unsigned y = 0; y < height; ++y)
    for (unsigned x = 0; x < width; ++x) wrong += pixels[y * stride + x] != expected.pixels[y * width + x];
  EXPECT_EQ(wrong, 0u) << what;
}

TEST_F(CaptureTest, LastPicturePngHoldsTheLastRetraceExactly) {
  auto recorder = open("last.png");
  ASSERT_NE(recorder, nullptr);
  SampleRun run;
  run.play(*recorder);
  EXPECT_FALSE(fs::exists(folder_ / "last.png")) << "nothing appears before the run ends";
  std::string error;
  ASSERT_TRUE(recorder->commit(error)) << error;
  test_support::PngFile png = read_png(folder_ / "last.png");
  EXPECT_TRUE(png.indexed);
  expect_same_picture(run.pictures.back(), png.width, png.height, png.pixels, png.width, "last.png");
  expect_ordinary_permissions(folder_ / "last.png");
  // The recorder is destroyed before the count, so that the folder is seen as it stands once the
  // recorder is gone.
  recorder.reset();
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1) << "no temporary left";
}

TEST_F(CaptureTest, FolderHoldsOnePngPerRetraceByNumber) {
  // The trailing slash asks for a folder of pictures rather than a single file.
  auto recorder = open("frames/");
  ASSERT_NE(recorder, nullptr);
  SampleRun run;
  run.play(*recorder);
  std::string error;
  ASSERT_TRUE(recorder->commit(error)) << error;
  recorder.reset();
  // Every entry is counted, so a leftover of any name makes the number wrong.
  size_t files = std::distance(fs::directory_iterator(folder_ / "frames"), fs::directory_iterator());
  EXPECT_EQ(files, run.retraces.size());
  // Zero stands for no file yet.
  ino_t last_file = 0;
  for (size_t i = 0; i < run.retraces.size(); ++i) {
    char name[16];
    // Names are the retrace number padded to six digits, so retrace 1 is 000001.png.
    snprintf(name, sizeof name, "%06llu.png", static_cast<unsigned long long>(run.retraces[i]));
    test_support::PngFile png = read_png(folder_ / "frames" / name);
    EXPECT_TRUE(png.indexed) << name;
    expect_same_picture(run.pictures[i], png.width, png.height, png.pixels, png.width, name);
    struct stat file{};
    ASSERT_EQ(stat((folder_ / "frames" / name).c_str(), &file), 0) << name;
    // A retrace that shows the last picture again is that file under another name.
    if (SampleRun::still(run.retraces[i])) {
      // Equal inode numbers mean two names for one file, which a copy with the same content would
      // not give.
      EXPECT_EQ(file.st_ino, last_file) << name;
    } else {
      EXPECT_NE(file.st_ino, last_file) << name;
    }
    last_file = file.st_ino;
  }
  expect_ordinary_permissions(folder_ / "frames" / "000001.png");
}

TEST_F(CaptureTest, UncommittedCapturesLeaveNothingBehind) {
  for (const char* name : {"run.gif", "run.png", "new_folder/", "RUN.GIF", "Run.Png"}) {
    auto recorder = open(name);
    ASSERT_NE(recorder, nullptr);
    SampleRun run;
    run.play(*recorder);
    // Destroying the recorder without a commit has to discard the capture, including a folder it
    // made itself.
    recorder.reset();  // the program never reached its end
    EXPECT_TRUE(fs::is_empty(folder_)) << name;
  }
}

TEST_F(CaptureTest, UnwritablePlacesAreRefusedAtOnceInOneLine) {
  fs::create_directories(folder_ / "sub");
  // A regular file stands where two of the cases need a folder, so neither can be created.
  std::FILE* plain = std::fopen((folder_ / "plain").c_str(), "w");
  std::fclose(plain);
  const std::string cases[] = {(folder_ / "missing" / "run.gif").string(), (folder_ / "missing" / "run.png").string(),
                               (folder_ / "plain" / "frames/").string(), (folder_ / "run.bmp").string(),
                               (folder_ / "plain/").string()};
  for (const std::string& path : cases) {
    std::string error;
    EXPECT_EQ(host::open_recorder(path, error), nullptr) << path;
    // rfind from position 0 can only match at the very start, which makes this a test for the
    // prefix.
    EXPECT_EQ(error.rfind("ZENDOK_CAPTURE", 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

// Composes every GIF frame on a canvas as a viewer does, and checks it against the pictures.
TEST_F(CaptureTest, GifFramesComposeToEveryRetracePictureAtTheRetracePace) {
  auto recorder = open("run.gif");
  ASSERT_NE(recorder, nullptr);
  SampleRun run;
  run.play(*recorder);
  std::string error;
  ASSERT_TRUE(recorder->commit(error)) << error;
  expect_ordinary_permissions(folder_ / "run.gif");

  int code = 0;
  GifFileType* gif = DGifOpenFileName((folder_ / "run.gif").c_str(), &code);
  ASSERT_NE(gif, nullptr) << GifErrorString(code);
  ASSERT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
  // Every retrace has a frame of its own, even one that repeats the picture before it.
  ASSERT_EQ(static_cast<size_t>(gif->ImageCount), run.pictures.size());
  EXPECT_EQ(gif->SWidth, 720);
  EXPECT_EQ(gif->SHeight, 400);

  // The canvas lives across frames because a frame may cover only part of the screen and leave the
  // rest as it was.
  std::vector<uint32_t> canvas(size_t(gif->SWidth) * gif->SHeight, 0);
  uint64_t elapsed_cs = 0;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& frame = gif->SavedImages[i];
    const GifImageDesc& desc = frame.ImageDesc;
    // A frame's own colour map takes precedence over the one shared by the file.
    const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
    ASSERT_NE(map, nullptr);
    for (int y = 0; y < desc.Height; ++y)
      for (int x = 0; x < desc.Width; ++x) {
        const GifColorType& c = map->Colors[frame.RasterBits[y * desc.Width + x]];
        // The frame's corner is added to each pixel's place: at left 10 and top 2 on a canvas 720
        // wide, its first pixel lands at index 1450. The colour is packed as red, green, blue to
        // match the pictures.
        canvas[size_t(desc.Top + y) * gif->SWidth + desc.Left + x] = uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue;
      }
    const host::RgbPicture& expected = run.pictures[i];
    expect_same_picture(expected, expected.width, expected.height, canvas, gif->SWidth, "frame " + std::to_string(i));

    GraphicsControlBlock control{};
    ASSERT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
    // The delays are summed rather than checked singly, so rounding that piles up over the run is
    // caught.
    elapsed_cs += control.DelayTime;
    // The delays carry their rounding: the end of frame i stays within half a hundredth of
    // the true start of the next retrace.
    double true_cs = (run.retraces[i] + 1) * 100'000.0 / host::retraces_per_1000_seconds;
    // There are 100,000 hundredths in 1000 seconds, so the quotient is a time in hundredths. At
    // 70,000 retraces per 1000 seconds one lasts about 1.43, and seven last 10.
    double start_cs = run.retraces[0] * 100'000.0 / host::retraces_per_1000_seconds;
    // The tolerance is a whole hundredth, which leaves room for half a hundredth at each end of
    // the span.
    EXPECT_LE(std::fabs(double(elapsed_cs) - (true_cs - start_cs)), 1.0) << "frame " << i;
    // Disposal happens after a frame has been shown, so the clearing follows the comparison and
    // touches only that frame's rectangle.
    if (control.DisposalMode == DISPOSE_BACKGROUND)
      for (int y = 0; y < desc.Height; ++y)
        std::fill_n(canvas.begin() + size_t(desc.Top + y) * gif->SWidth + desc.Left, desc.Width, 0u);
  }
  // Closing frees the frames read above, so it has to follow their last use.
  DGifCloseFile(gif, &code);
}

}  // namespace
