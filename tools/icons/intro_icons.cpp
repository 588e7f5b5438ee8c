// Makes an intro's icons from its own picture: the intro runs headless, as a capture with
// ZENDOK_TIME=12:00 and ZENDOK_LIMIT=2s would, and its last picture is cropped to a square
// for each size and resized without mixing colours, so every icon pixel is one of the
// picture's own pixels, sharp.
//
//   intro_icons NAME UNIT PICK ICONS EMBED EMBED_SIZE SIZE:CX:CY:SIDE[:REACH]...
//
// The icon of SIZE pixels shows the square of SIDE picture pixels centred on (CX, CY). UNIT
// is the side of the picture's own blocks (4 in the fire, 1 in text): each block becomes a
// whole number of icon pixels, or each icon pixel stands for a whole number of blocks. PICK
// says which picture pixel of its square an icon pixel takes: "centre", the one under its
// centre, or "brightest", the brightest of its square widened by REACH picture pixels on
// every side, so that line art one pixel thin, drawn in characters with gaps between them,
// stays whole strokes when shrunk. Each goes to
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
  int size, centre_x, centre_y, side, reach;
};

int brightness(uint32_t pixel) { return int(pixel >> 16 & 255) * 3 + int(pixel >> 8 & 255) * 6 + int(pixel & 255); }

// 0x00RRGGBB pixels of the icon of crop.size pixels. With a reach (0 or more), each icon
// pixel takes the brightest picture pixel of its square widened by crop.reach on every side;
// without (-1), the one under its centre.
std::vector<uint32_t> icon(const host::RgbPicture& picture, Crop crop) {
  const int size = crop.size, shown = crop.side, reach = crop.reach;
  const int left = std::clamp(crop.centre_x - shown / 2, 0, picture.width - shown);
  const int top = std::clamp(crop.centre_y - shown / 2, 0, picture.height - shown);
  const auto at = [&](int x, int y) { return picture.pixels[static_cast<size_t>(y) * picture.width + x]; };
  std::vector<uint32_t> pixels(static_cast<size_t>(size) * size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      uint32_t pixel = at(left + (2 * x + 1) * shown / (2 * size), top + (2 * y + 1) * shown / (2 * size));
      if (reach >= 0) {
        const int from_x = std::max(0, left + x * shown / size - reach);
        const int to_x = std::min<int>(picture.width, left + (x + 1) * shown / size + reach);
        const int from_y = std::max(0, top + y * shown / size - reach);
        const int to_y = std::min<int>(picture.height, top + (y + 1) * shown / size + reach);
        for (int py = from_y; py < to_y; ++py) {
          for (int px = from_x; px < to_x; ++px) {
            if (brightness(at(px, py)) > brightness(pixel)) pixel = at(px, py);
          }
        }
      }
      pixels[static_cast<size_t>(y) * size + x] = pixel;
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
  if (argc < 8) return fail("usage: intro_icons NAME UNIT PICK ICONS EMBED EMBED_SIZE SIZE:CX:CY:SIDE[:REACH]...");
  const std::string name = argv[1], pick = argv[3];
  const int unit = atoi(argv[2]);
  const std::filesystem::path icons = argv[4], embed = argv[5];
  const int embed_size = atoi(argv[6]);
  if (unit <= 0) return fail("a block side of " + std::string(argv[2]) + " pixels");
  if (pick != "centre" && pick != "brightest") return fail("no way to pick a pixel called " + pick);
  host::RgbPicture picture;
  if (!last_picture(name, picture)) return fail("no picture of an intro named " + name);
  bool embedded = false;
  for (int i = 7; i < argc; ++i) {
    Crop crop{0, 0, 0, 0, -1};  // no reach: the centre's pixel
    const int fields =
        sscanf(argv[i], "%d:%d:%d:%d:%d", &crop.size, &crop.centre_x, &crop.centre_y, &crop.side, &crop.reach);
    if (fields != (pick == "brightest" ? 5 : 4) || (pick == "brightest" && crop.reach < 0))
      return fail(std::string("a crop is SIZE:CX:CY:SIDE, and :REACH for the brightest, not ") + argv[i]);
    if (crop.side <= 0 || crop.side > picture.width || crop.side > picture.height)
      return fail("a crop of " + std::to_string(crop.side) + " does not fit the picture");
    // Sharp only if every block becomes whole icon pixels, or every icon pixel whole blocks.
    const int blocks = crop.side / unit;
    if (crop.size <= 0 || crop.side % unit != 0 || (crop.size % blocks != 0 && blocks % crop.size != 0))
      return fail("no sharp icon of " + std::to_string(crop.size) + " pixels from " + std::to_string(crop.side));
    const std::vector<uint32_t> pixels = icon(picture, crop);
    const std::string folder = std::to_string(crop.size) + "x" + std::to_string(crop.size);
    if (!write_png(icons / folder / "apps" / (name + ".png"), pixels, crop.size)) return fail("cannot write the icons");
    if (crop.size == embed_size) embedded = write_embedded(embed, name, pixels, crop.size);
  }
  if (!embedded) return fail("no icon of the size to embed was made, or it could not be written");
  return 0;
}
