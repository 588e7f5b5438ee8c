/*
 * Writes small PNG files with libpng's simplified interface and reads them back through read_png.
 * One test compares size, palette, indices and RGB values for indexed, RGB, alpha and grey files;
 * the other checks that unreadable files give no picture and an error that starts with the path.
 * The files go into the test's temporary folder and are removed at the end of each test.
 */
#include "png_file.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Three pixels by two, written by libpng in the given format.
std::string write_png(const std::string& name, uint32_t format, const std::vector<uint8_t>& pixels,
                      const std::vector<uint8_t>& colour_map = {}) {
  const std::string path = testing::TempDir() + name;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 3;
  image.height = 2;
  image.format = format;
  // Three bytes make one colour: 9 bytes give 3 entries, and no colour map gives 0.
  image.colormap_entries = static_cast<png_uint_32>(colour_map.size() / 3);
  // The first 0 asks for no conversion to 8 bits, the second for rows packed without gaps. The
  // call returns 0 on failure.
  EXPECT_NE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0,
                                    colour_map.empty() ? nullptr : colour_map.data()),
            0)
      << image.message;
  return path;
}

TEST(PngFile, ReadsPalettesIndicesAndRgbOfEveryKind) {
  const std::vector<uint8_t> three_colours = {255, 0, 0, 0, 255, 0, 0, 0, 255};
  const std::vector<uint8_t> indices = {0, 1, 2, 2, 1, 0};
  // The same six pixels as the indices above: index 2 is the third colour, 0x0000FF.
  const std::vector<uint32_t> rgb = {0xFF0000, 0x00FF00, 0x0000FF, 0x0000FF, 0x00FF00, 0xFF0000};
  std::vector<uint8_t> many_colours(3 * 200);
  // Entry k starts at byte 3k, and values wrap at 256. Entry 42 starts at 126 and is 0x7E7F80;
  // entry 199 starts at 597, which wraps to 85, and is 0x555657.
  for (size_t i = 0; i < many_colours.size(); ++i) many_colours[i] = static_cast<uint8_t>(i);
  struct Case {
    const char* name;
    std::string path;
    bool indexed;
    size_t palette_size;
    std::vector<uint8_t> indices;
    std::vector<uint32_t> pixels;
  };
  // The files are written while the table is built, so each needs its own name. Alpha is dropped
  // without blending: 4, 5, 6 at alpha 128 still reads as 0x040506. Grey 128 becomes 0x808080.
  const Case cases[] = {
      // Three entries fit two bits a pixel: the indices come back one byte each.
      {"small palette", write_png("small.png", PNG_FORMAT_RGB_COLORMAP, indices, three_colours), true, 3, indices, rgb},
      {"large palette", write_png("large.png", PNG_FORMAT_RGB_COLORMAP, {0, 199, 42, 1, 2, 3}, many_colours), true, 200,
       {0, 199, 42, 1, 2, 3}, {0x000102, 0x555657, 0x7E7F80, 0x030405, 0x060708, 0x090A0B}},
      {"rgb", write_png("rgb.png", PNG_FORMAT_RGB, {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 255, 0, 255, 0, 255, 0, 0}),
       false, 0, {}, rgb},
      {"rgb with alpha", write_png("rgba.png", PNG_FORMAT_RGBA, {1, 2, 3, 255, 4, 5, 6, 128, 7, 8, 9, 0, 1, 2, 3, 255, 4, 5, 6, 128, 7, 8, 9, 0}),
       false, 0, {}, {0x010203, 0x040506, 0x070809, 0x010203, 0x040506, 0x070809}},
      {"grey", write_png("grey.png", PNG_FORMAT_GRAY, {0, 128, 255, 255, 128, 0}), false, 0, {},
       {0x000000, 0x808080, 0xFFFFFF, 0xFFFFFF, 0x808080, 0x000000}},
  };
  for (const Case& c : cases) {
    std::string error;
    std::optional<test_support::PngFile> png = test_support::read_png(c.path, &error);
    // Stops the test here, because the checks below look inside the optional.
    ASSERT_TRUE(png) << c.name << ": " << error;
    EXPECT_EQ(png->width, 3) << c.name;
    EXPECT_EQ(png->height, 2) << c.name;
    EXPECT_EQ(png->indexed, c.indexed) << c.name;
    EXPECT_EQ(png->palette.size(), c.palette_size) << c.name;
    EXPECT_EQ(png->indices, c.indices) << c.name;
    EXPECT_EQ(png->pixels, c.pixels) << c.name;
    // Row 1, column 2 is 1 * 3 + 2 = 5, the last pixel.
    EXPECT_EQ(png->at(2, 1), c.pixels[5]) << c.name << ": row by row";
    fs::remove(c.path);
  }
}

TEST(PngFile, MissingHalfWrittenAndForeignFilesGiveNothingAndSayWhy) {
  // 18 bytes are 3 by 2 pixels of 3 components each.
  const std::string whole = write_png("whole.png", PNG_FORMAT_RGB, std::vector<uint8_t>(18, 7));
  const std::string half = testing::TempDir() + "half.png";
  fs::copy_file(whole, half, fs::copy_options::overwrite_existing);
  // The start of the file remains, so it still looks like a PNG and the fault appears while
  // decoding.
  fs::resize_file(half, fs::file_size(whole) / 2);
  const std::string text = testing::TempDir() + "text.png";
  // The temporary stream closes at the end of this statement, so the text is on disk before it is
  // read.
  std::ofstream(text) << "not a picture\n";
  for (const std::string& path : {testing::TempDir() + "missing.png", half, text}) {
    std::string error;
    EXPECT_FALSE(test_support::read_png(path, &error).has_value()) << path;
    // A search from position 0 that finds the prefix at 0 means that the error starts with it.
    EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
    // The 2 stands for the colon and the space after the path.
    EXPECT_GT(error.size(), path.size() + 2) << "a reason follows the path";
  }
  // Shows that the half file failed because it was cut, not because of what was written.
  EXPECT_TRUE(test_support::read_png(whole).has_value()) << "the whole file reads";
  for (const std::string& path : {whole, half, text}) fs::remove(path);
}

}  // namespace
