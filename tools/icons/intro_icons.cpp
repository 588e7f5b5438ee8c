// Makes an intro's icons from its own picture: the intro runs headless, as a capture with
// ZENDOK_TIME=12:00 and ZENDOK_LIMIT=2s would, and its last picture is cropped to a square
// and resized by nearest neighbour, so every icon is the picture's own pixels, sharp.
//
//   intro_icons NAME CX CY SIDE UNIT ICONS EMBED EMBED_SIZE SIZE...
//
// The icon of SIZE pixels shows the square of min(SIDE, SIZE * UNIT) picture pixels centred
// on (CX, CY), UNIT being the side of the picture's own blocks (4 in the fire, 1 in text):
// a whole number of icon pixels for every block, never a mixed one. Each goes to
// ICONS/SIZExSIZE/apps/NAME.png; the one of EMBED_SIZE also to EMBED, as C++ for the window
// to set as its own icon.

#include <png.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "console.hpp"
#include "editions.hpp"
#include "fade_engine.hpp"
#include "fire_intro.hpp"
#include "host/machine/machine.hpp"
#include "host/scan_out/scan_out.hpp"

namespace {

int fail(const std::string& line) {
  fprintf(stderr, "intro_icons: %s\n", line.c_str());
  return 1;
}

// The intro's last picture of a two-second headless run from noon.
bool last_picture(const std::string& name, host::RgbPicture& picture) {
  std::function<void()> routine;
  if (name == "zendok") routine = [] { run_fire_intro(); };
  if (name == "lumora") routine = [] { run_fade_intro(lumora_edition); };
  if (name == "vusk") routine = [] { run_fade_intro(vusk_edition); };
  if (!routine) return false;
  const std::map<std::string, std::string> variables{
      {"ZENDOK_DISPLAY", "headless"}, {"ZENDOK_TIME", "12:00"}, {"ZENDOK_LIMIT", "2s"}};
  host::RunOptions options;
  std::string error;
  if (!host::read_settings(
          [&](const char* variable) -> const char* {
            auto found = variables.find(variable);
            return found == variables.end() ? nullptr : found->second.c_str();
          },
          options.settings, error))
    return false;
  options.on_retrace = [&](const host::Adapter& adapter, uint64_t retrace) {
    host::scan_out(adapter, retrace, picture);
  };
  host::run_program(routine, options);
  return picture.width > 0;
}

struct Crop {
  int centre_x, centre_y, side, unit;
};

// 0x00RRGGBB pixels of the icon of this size.
std::vector<uint32_t> icon(const host::RgbPicture& picture, Crop crop, int size) {
  const int shown = std::min(crop.side, size * crop.unit);
  const int left = std::clamp(crop.centre_x - shown / 2, 0, picture.width - shown);
  const int top = std::clamp(crop.centre_y - shown / 2, 0, picture.height - shown);
  std::vector<uint32_t> pixels(static_cast<size_t>(size) * size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int from_x = left + x * shown / size, from_y = top + y * shown / size;
      pixels[static_cast<size_t>(y) * size + x] = picture.pixels[static_cast<size_t>(from_y) * picture.width + from_x];
    }
  }
  return pixels;
}

bool write_png(const std::filesystem::path& path, const std::vector<uint32_t>& pixels, int size) {
  std::vector<uint8_t> bytes;
  bytes.reserve(pixels.size() * 3);
  for (uint32_t pixel : pixels) {
    bytes.push_back(static_cast<uint8_t>(pixel >> 16));
    bytes.push_back(static_cast<uint8_t>(pixel >> 8));
    bytes.push_back(static_cast<uint8_t>(pixel));
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGB;
  std::error_code ignored;
  std::filesystem::create_directories(path.parent_path(), ignored);
  return png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr) != 0;
}

bool write_embedded(const std::filesystem::path& path, const std::string& name, const std::vector<uint32_t>& pixels,
                    int size) {
  std::ofstream out(path);
  out << "// Made by tools/icons/intro_icons: the " << size << " x " << size << " icon of " << name
      << ", 0xAARRGGBB.\n#include <stdint.h>\n\nextern const uint32_t " << name << "_icon[" << pixels.size()
      << "] = {";
  for (size_t i = 0; i < pixels.size(); ++i) {
    char word[16];
    snprintf(word, sizeof word, "0x%08x", 0xFF000000u | pixels[i]);
    out << (i % 8 == 0 ? "\n    " : " ") << word << ",";
  }
  out << "\n};\n";
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 10) return fail("usage: intro_icons NAME CX CY SIDE UNIT ICONS EMBED EMBED_SIZE SIZE...");
  const std::string name = argv[1];
  const Crop crop{atoi(argv[2]), atoi(argv[3]), atoi(argv[4]), atoi(argv[5])};
  const std::filesystem::path icons = argv[6], embed = argv[7];
  const int embed_size = atoi(argv[8]);
  host::RgbPicture picture;
  if (!last_picture(name, picture)) return fail("no picture of an intro named " + name);
  if (crop.side <= 0 || crop.unit <= 0 || crop.side > picture.width || crop.side > picture.height)
    return fail("a crop of " + std::to_string(crop.side) + " does not fit the picture");
  bool embedded = false;
  for (int i = 9; i < argc; ++i) {
    const int size = atoi(argv[i]);
    const int shown = std::min(crop.side, size * crop.unit);
    // Sharp only if every block of the picture becomes whole icon pixels.
    if (size <= 0 || size * crop.unit % shown != 0) return fail("no sharp icon of " + std::string(argv[i]) + " pixels");
    const std::vector<uint32_t> pixels = icon(picture, crop, size);
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    if (!write_png(icons / folder / "apps" / (name + ".png"), pixels, size)) return fail("cannot write the icons");
    if (size == embed_size) embedded = write_embedded(embed, name, pixels, size);
  }
  if (!embedded) return fail("no icon of the size to embed was made, or it could not be written");
  return 0;
}
