// zendok on the terminal display in a pseudo-terminal that says its pixel size, with this
// test as the terminal: one that takes kitty graphics, whose pictures are decoded here and
// held to the headless capture of the same retrace, enlarged; and ones that get cells.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "png_file.hpp"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr const char* graphics_query = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
constexpr const char* attributes_query = "\x1b[c";
constexpr const char* graphics_ok = "\x1b_Gi=31;OK\x1b\\";
constexpr const char* attributes = "\x1b[?62;22c";
constexpr const char* picture_removed = "\x1b_Ga=d,d=I,i=1,q=2\x1b\\";
constexpr const char* half_block = "\xe2\x96\x80";
constexpr const char* credits = "zendok intro by vortalis of zendok";
// The fire held by Pause: one picture to the end.
constexpr const char* keys = "ZENDOK_KEYS=1500ms:pause";

// 80 x 25 cells of 10 x 20 pixels: 800 x 500, room for 320 x 200 twice.
test_support::Child start_zendok(const std::string& output, uint16_t width = 800, uint16_t height = 500) {
  return test_support::Child({.arguments = {ZENDOK_PROGRAM},
                              .environment = {"ZENDOK_DISPLAY=terminal", "ZENDOK_TIME=21:47:05.33",
                                              "COLORTERM=truecolor", "TERM=xterm-256color", keys,
                                              "ZENDOK_TERMINAL=" + output, "ZENDOK_CAPTURE", "TERM_PROGRAM", "MLTERM"},
                              .terminal = test_support::TerminalSize{80, 25, width, height}});
}

// Reads what the program writes until `text` has come after `from` (true), the time is up
// or the terminal is closed.
bool read_until(test_support::Child& child, std::string& output, const std::string& text, milliseconds time,
                size_t from = 0) {
  const Clock::time_point end = Clock::now() + time;
  while (output.find(text, from) == std::string::npos) {
    auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now());
    if (left.count() <= 0 || !child.read_terminal(output, left)) return false;
  }
  return true;
}

// Space, then the end of the run, reading on meanwhile.
bool end_with_space(test_support::Child& child, std::string& output, int& code) {
  if (!child.type(" ")) return false;
  const Clock::time_point end = Clock::now() + milliseconds(10000);
  while (Clock::now() < end) {
    child.read_terminal(output, milliseconds(20));
    if (std::optional<int> exit_code = child.wait_for(milliseconds(0))) {
      code = *exit_code;
      // What it wrote last may still wait in the terminal: read on until its end.
      while (Clock::now() < end && child.read_terminal(output, milliseconds(200))) {
      }
      return true;
    }
  }
  return false;
}

struct Picture {
  std::map<std::string, std::string> keys;
  std::vector<uint8_t> rgb;  // decompressed
};

std::vector<uint8_t> from_base64(const std::string& text) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    return c == '+' ? 62 : c == '/' ? 63 : -1;
  };
  std::vector<uint8_t> bytes;
  uint32_t group = 0;
  int bits = 0;
  for (char c : text) {
    const int v = value(c);
    if (v < 0) continue;  // padding
    group = group << 6 | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<uint8_t>(group >> bits));
    }
  }
  return bytes;
}

// Every picture transmitted, its chunks joined, in order.
std::vector<Picture> pictures_in(const std::string& output) {
  std::vector<Picture> pictures;
  std::string data;
  Picture current;
  bool open = false;
  for (size_t at = output.find("\x1b_G"); at != std::string::npos; at = output.find("\x1b_G", at + 3)) {
    const size_t end = output.find("\x1b\\", at);
    if (end == std::string::npos) break;
    const std::string body = output.substr(at + 3, end - at - 3);
    const size_t semicolon = body.find(';');
    std::map<std::string, std::string> fields;
    for (size_t field = 0; field < std::min(semicolon, body.size());) {
      const size_t comma = std::min(body.find(',', field), std::min(semicolon, body.size()));
      const std::string pair = body.substr(field, comma - field);
      const size_t equals = pair.find('=');
      if (equals != std::string::npos) fields[pair.substr(0, equals)] = pair.substr(equals + 1);
      field = comma + 1;
    }
    if (!open) {
      if (fields["a"] != "T") continue;  // the query, or the removal
      current = Picture{fields, {}};
      data.clear();
      open = true;
    }
    if (semicolon != std::string::npos) data += body.substr(semicolon + 1);
    if (fields["m"] == "0") {
      std::vector<uint8_t> compressed = from_base64(data);
      const size_t size = std::stoul(current.keys["s"]) * std::stoul(current.keys["v"]) * 3;
      current.rgb.resize(size);
      uLongf length = size;
      EXPECT_EQ(uncompress(current.rgb.data(), &length, compressed.data(), compressed.size()), Z_OK);
      EXPECT_EQ(length, size);
      pictures.push_back(current);
      open = false;
    }
  }
  return pictures;
}

// The headless run's last picture with the same keys: the one Pause holds.
test_support::PngFile headless_picture(const fs::path& folder) {
  const std::string png = (folder / "held.png").string();
  test_support::Finished ran = test_support::run(
      {.arguments = {ZENDOK_PROGRAM},
       .environment = {"ZENDOK_DISPLAY=headless", "ZENDOK_TIME=21:47:05.33", keys, "ZENDOK_LIMIT=3s",
                       "ZENDOK_CAPTURE=" + png}},
      std::chrono::seconds(60));
  EXPECT_EQ(ran.exit_code, 124) << ran.errors;
  std::string error;
  std::optional<test_support::PngFile> picture = test_support::read_png(png, &error);
  EXPECT_TRUE(picture) << error;
  return picture.value_or(test_support::PngFile{});
}

class KittyGraphics : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("kitty_graphics_test_" + std::to_string(getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

TEST_F(KittyGraphics, PicturesAreTheScreenEnlargedCentredAndRemovedAtTheEnd) {
  const test_support::PngFile held = headless_picture(folder_);
  ASSERT_EQ(held.width, 320);
  test_support::Child child = start_zendok("auto");
  ASSERT_TRUE(child.started());
  std::string output;
  ASSERT_TRUE(read_until(child, output, attributes_query, milliseconds(20000))) << "no queries";
  EXPECT_LT(output.find(graphics_query), output.find(attributes_query)) << "the graphics are asked about first";
  child.type(std::string(graphics_ok) + attributes);
  ASSERT_TRUE(read_until(child, output, "a=T,", milliseconds(20000))) << "no picture";
  const size_t first = output.find("a=T,");
  // Pause holds the fire: read on until the picture it holds has come.
  auto shows_held = [&](const Picture& picture) {
    if (picture.keys.at("s") != "640" || picture.keys.at("v") != "400") return false;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 640; ++x) {
        const uint32_t pixel = held.at(x / 2, y / 2);
        const uint8_t* shown = &picture.rgb[(size_t(y) * 640 + x) * 3];
        if (shown[0] != (pixel >> 16 & 255) || shown[1] != (pixel >> 8 & 255) || shown[2] != (pixel & 255))
          return false;
      }
    return true;
  };
  std::vector<Picture> pictures;
  for (const Clock::time_point end = Clock::now() + milliseconds(20000); Clock::now() < end;) {
    child.read_terminal(output, milliseconds(200));
    pictures = pictures_in(output);
    if (!pictures.empty() && shows_held(pictures.back())) break;
  }
  ASSERT_FALSE(pictures.empty());
  EXPECT_TRUE(shows_held(pictures.back())) << "the picture Pause holds is not the headless one, every pixel enlarged";
  EXPECT_GT(pictures.size(), 10u) << "the fire burns";
  EXPECT_EQ(output.find(half_block, first), std::string::npos) << "cells drawn beside the pictures";

  // 640 x 400 in 800 x 500: 80 pixels either side (column 8, 0 into it), 50 above and below
  // (row 2, 10 into it).
  const Picture& last = pictures.back();
  EXPECT_EQ(last.keys.at("s"), "640");
  EXPECT_EQ(last.keys.at("v"), "400");
  EXPECT_EQ(last.keys.at("X"), "0");
  EXPECT_EQ(last.keys.at("Y"), "10");
  EXPECT_EQ(last.keys.at("i"), "1");
  EXPECT_EQ(last.keys.at("p"), "1") << "each picture replaces the last in place";
  EXPECT_NE(output.rfind("\x1b[3;9H"), std::string::npos);

  const size_t before_end = output.size();
  int code = -1;
  ASSERT_TRUE(end_with_space(child, output, code));
  EXPECT_EQ(code, 0);
  const size_t removed = output.find(picture_removed, before_end);
  ASSERT_NE(removed, std::string::npos) << "the picture is left in the terminal's memory";
  EXPECT_LT(removed, output.find("\x1b[?1049l", before_end)) << "removed on the alternate screen";
  EXPECT_NE(output.find(credits, removed), std::string::npos) << "the credits as text";
}

// Text mode is the picture too, in the pack's font: lumora's first picture, at 1:1 in
// 800 x 500 pixels, is its headless picture of the first retrace.
TEST_F(KittyGraphics, TextScreenIsItsPictureToo) {
  const std::string png = (folder_ / "first.png").string();
  test_support::Finished ran = test_support::run(
      {.arguments = {LUMORA_PROGRAM},
       .environment = {"ZENDOK_DISPLAY=headless", "ZENDOK_KEYS", "ZENDOK_LIMIT=1f", "ZENDOK_CAPTURE=" + png}},
      std::chrono::seconds(60));
  ASSERT_EQ(ran.exit_code, 124) << ran.errors;
  std::optional<test_support::PngFile> first = test_support::read_png(png);
  ASSERT_TRUE(first);
  ASSERT_EQ(first->width, 720);

  test_support::Child child({.arguments = {LUMORA_PROGRAM},
                             .environment = {"ZENDOK_DISPLAY=terminal", "COLORTERM=truecolor", "TERM=xterm-256color",
                                             "ZENDOK_KEYS", "ZENDOK_TERMINAL", "ZENDOK_CAPTURE", "TERM_PROGRAM", "MLTERM"},
                             .terminal = test_support::TerminalSize{80, 25, 800, 500}});
  std::string output;
  ASSERT_TRUE(read_until(child, output, attributes_query, milliseconds(20000))) << "no queries";
  child.type(std::string(graphics_ok) + attributes);
  // Read on until a whole picture has come: its last chunk's marker may arrive before the
  // rest of that chunk.
  std::vector<Picture> pictures;
  for (const Clock::time_point end = Clock::now() + milliseconds(20000); pictures.empty() && Clock::now() < end;) {
    child.read_terminal(output, milliseconds(200));
    pictures = pictures_in(output);
  }
  ASSERT_FALSE(pictures.empty()) << "no picture";
  const Picture& shown = pictures.front();
  EXPECT_EQ(shown.keys.at("s"), "720");
  EXPECT_EQ(shown.keys.at("v"), "400");
  EXPECT_EQ(shown.keys.at("X"), "0");   // 40 pixels in: column 4
  EXPECT_EQ(shown.keys.at("Y"), "10");  // 50 down: row 2 and 10 more
  EXPECT_NE(output.find("\x1b[3;5H"), std::string::npos);
  size_t wrong = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 720; ++x) {
      const uint32_t pixel = first->at(x, y);
      const uint8_t* rgb = &shown.rgb[(size_t(y) * 720 + x) * 3];
      wrong += rgb[0] != (pixel >> 16 & 255) || rgb[1] != (pixel >> 8 & 255) || rgb[2] != (pixel & 255);
    }
  EXPECT_EQ(wrong, 0u) << "pixels unlike the headless first picture";
  ASSERT_TRUE(child.signal(SIGTERM));
  while (child.read_terminal(output, milliseconds(20000))) {
  }
  EXPECT_EQ(child.wait_for(milliseconds(20000)), 128 + SIGTERM);
}

// Whatever signal ends the program, the picture is removed on the alternate screen.
TEST_F(KittyGraphics, SignalsThatEndTheProgramRemoveThePicture) {
  for (int number : {SIGTERM, SIGHUP, SIGSEGV}) {
    SCOPED_TRACE(strsignal(number));
    test_support::Child child = start_zendok("pixels");
    std::string output;
    ASSERT_TRUE(read_until(child, output, attributes_query, milliseconds(20000))) << "no queries";
    child.type(std::string(graphics_ok) + attributes);
    ASSERT_TRUE(read_until(child, output, "a=T,", milliseconds(20000))) << "no picture";
    const size_t before = output.size();
    ASSERT_TRUE(child.signal(number));
    while (child.read_terminal(output, milliseconds(20000))) {
    }
    std::optional<int> code = child.wait_for(milliseconds(20000));
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, 128 + number);
    const size_t removed = output.find(picture_removed, before);
    ASSERT_NE(removed, std::string::npos) << "the picture is left in the terminal's memory";
    EXPECT_LT(removed, output.find("\x1b[?1049l", removed)) << "removed on the alternate screen";
  }
}

// Undoes tmux's passthrough: what it carries, joined; the rest as it is.
std::string unwrapped(const std::string& bytes) {
  std::string out;
  for (size_t at = 0; at < bytes.size();) {
    if (bytes.compare(at, 7, "\x1bPtmux;") != 0) {
      out += bytes[at++];
      continue;
    }
    for (at += 7; at < bytes.size(); ++at) {
      if (bytes.compare(at, 2, "\x1b\\") == 0) {
        at += 2;
        break;
      }
      out += bytes[at];
      if (bytes[at] == '\x1b') ++at;
    }
  }
  return out;
}

// A terminal that answers as tmux is asked again through tmux's passthrough; answering as
// kitty, it gets each picture as one passthrough followed by the device attributes request,
// and the next picture only once that is answered; the removal comes through it too.
TEST_F(KittyGraphics, InsideTmuxPicturesPassThroughOneAtATime) {
  test_support::Child child = start_zendok("auto");
  ASSERT_TRUE(child.started());
  std::string output;
  ASSERT_TRUE(read_until(child, output, attributes_query, milliseconds(20000))) << "no queries";
  EXPECT_NE(output.find("\x1b[>0q"), std::string::npos) << "no name asked";
  child.type("\x1bP>|tmux 3.3a\x1b\\\x1b[?1;2c");
  const std::string questions = "\x1bPtmux;\x1b\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\x1b\\";
  ASSERT_TRUE(read_until(child, output, questions, milliseconds(20000))) << "not asked through tmux";
  const size_t asked = output.find(questions);
  ASSERT_TRUE(read_until(child, output, "\x1b\x1b[c\x1b\\", milliseconds(20000), asked));
  child.type(std::string(graphics_ok) + attributes);  // the terminal outside, through tmux

  // The cursor goes to the picture's place first, and tmux is asked.
  ASSERT_TRUE(read_until(child, output, "\x1b[3;9H\x1b[c", milliseconds(20000), asked)) << "no question after the cursor";
  size_t from = output.find("\x1b[3;9H\x1b[c", asked) + 1;
  for (int picture = 0; picture < 3; ++picture) {
    SCOPED_TRACE(picture);
    child.read_terminal(output, milliseconds(200));
    EXPECT_EQ(output.find("\x1bPtmux;", from), std::string::npos) << "a picture before tmux answered";
    child.type("\x1b[?1;2c");
    ASSERT_TRUE(read_until(child, output, "\x1b\\\x1b[c", milliseconds(20000), from)) << "no picture";
    const size_t start = output.find("\x1bPtmux;", from), end = output.find("\x1b\\\x1b[c", from);
    ASSERT_LT(start, end);
    const std::vector<Picture> pictures = pictures_in(unwrapped(output.substr(start, end + 2 - start)));
    ASSERT_EQ(pictures.size(), 1u) << "not one picture in one passthrough";
    EXPECT_EQ(pictures[0].keys.at("s"), "640");
    from = end + 2;
  }
  child.type("\x1b[?1;2c");
  int code = -1;
  ASSERT_TRUE(end_with_space(child, output, code));
  EXPECT_EQ(code, 0);
  const size_t removed = output.find("\x1bPtmux;\x1b\x1b_Ga=d,d=I,i=1,q=2\x1b\x1b\\\x1b\\", from);
  ASSERT_NE(removed, std::string::npos) << "the picture is left in the terminal's memory";
  EXPECT_LT(removed, output.find("\x1b[?1049l", removed));
}

// Cells wherever pictures cannot be had or are not wanted, and the graphics query only
// where they are.
TEST_F(KittyGraphics, CellsWherePicturesCannotBeOrAreNotWanted) {
  const struct Case {
    const char* what;
    const char* output;
    const char* answer;
    uint16_t width, height;
    bool queried;
  } cases[] = {
      {"a terminal without graphics", "pixels", attributes, 800, 500, true},
      {"graphics, no pixel size said", "auto", "\x1b_Gi=31;OK\x1b\\\x1b[?62;22c", 0, 0, true},
      {"graphics, too small for 320 x 200", "auto", "\x1b_Gi=31;OK\x1b\\\x1b[?62;22c", 300, 180, true},
      {"graphics refused", "auto", "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62;22c", 800, 500, true},
      {"cells asked for", "cells", "\x1b_Gi=31;OK\x1b\\\x1b[?62;22c", 800, 500, false},
      // The questions asked again through tmux go unanswered: its passthrough is off.
      {"tmux without passthrough", "auto", "\x1bP>|tmux 3.3a\x1b\\\x1b[?1;2c", 800, 500, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::Child child = start_zendok(c.output, c.width, c.height);
    ASSERT_TRUE(child.started());
    std::string output;
    ASSERT_TRUE(read_until(child, output, attributes_query, milliseconds(20000))) << "no queries";
    EXPECT_EQ(output.find(graphics_query) != std::string::npos, c.queried);
    child.type(c.answer);
    ASSERT_TRUE(read_until(child, output, half_block, milliseconds(20000))) << "no fire in cells";
    int code = -1;
    child.type(" ");
    ASSERT_TRUE(end_with_space(child, output, code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(output.find("a=T,"), std::string::npos) << "a picture sent";
    EXPECT_EQ(output.find(picture_removed), std::string::npos);
  }
}

}  // namespace
