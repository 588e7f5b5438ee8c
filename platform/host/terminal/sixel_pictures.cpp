#include "host/terminal/sixel_pictures.hpp"

#include <sixel.h>

#include <memory>
#include <unordered_map>
#include <vector>

namespace host::terminal {

namespace {

constexpr size_t most_registers = 256;

// The register of the colour: its own, or, past the registers there are, the nearest.
uint8_t register_of(uint32_t colour, std::unordered_map<uint32_t, uint8_t>& registers, std::vector<uint32_t>& colours) {
  if (auto found = registers.find(colour); found != registers.end()) return found->second;
  if (colours.size() < most_registers) {
    colours.push_back(colour);
    return registers[colour] = static_cast<uint8_t>(colours.size() - 1);
  }
  unsigned best = 0, best_distance = ~0u;
  for (unsigned i = 0; i < colours.size(); ++i) {
    unsigned distance = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
      const int d = int(colour >> shift & 255) - int(colours[i] >> shift & 255);
      distance += static_cast<unsigned>(d * d);
    }
    if (distance < best_distance) best = i, best_distance = distance;
  }
  return registers[colour] = static_cast<uint8_t>(best);
}

int append_to(char* data, int size, void* out) {
  static_cast<std::string*>(out)->append(data, static_cast<size_t>(size));
  return size;
}

struct Unref {
  void operator()(sixel_dither_t* dither) const { sixel_dither_unref(dither); }
  void operator()(sixel_output_t* output) const { sixel_output_unref(output); }
};

}  // namespace

void SixelPictures::encode(const RgbPicture& picture, const PicturePlacement& placement, std::string& out) const {
  std::unordered_map<uint32_t, uint8_t> registers;
  std::vector<uint32_t> colours;
  std::vector<uint8_t> index(picture.pixels.size());
  for (size_t i = 0; i < index.size(); ++i) index[i] = register_of(picture.pixels[i] & 0xFFFFFF, registers, colours);
  if (colours.empty() || placement.factor == 0) return;

  // The picture enlarged as placed, one byte a pixel: each a register of the palette.
  const unsigned factor = placement.factor, width = placement.width, height = placement.height;
  std::vector<uint8_t> enlarged(size_t(width) * height);
  for (unsigned y = 0; y < height; ++y) {
    const uint8_t* source = index.data() + size_t(y / factor) * picture.width;
    uint8_t* row = enlarged.data() + size_t(y) * width;
    for (unsigned x = 0; x < width; ++x) row[x] = source[x / factor];
  }

  // The palette is the picture's own colours, so nothing is quantised or dithered.
  std::vector<uint8_t> palette;
  for (uint32_t colour : colours)
    palette.insert(palette.end(), {uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour)});
  sixel_dither_t* made_dither = nullptr;
  if (SIXEL_FAILED(sixel_dither_new(&made_dither, static_cast<int>(colours.size()), nullptr))) return;
  const std::unique_ptr<sixel_dither_t, Unref> dither(made_dither);
  sixel_dither_set_palette(made_dither, palette.data());
  sixel_dither_set_pixelformat(made_dither, SIXEL_PIXELFORMAT_PAL8);

  std::string sixel;
  sixel_output_t* made_output = nullptr;
  if (SIXEL_FAILED(sixel_output_new(&made_output, append_to, &sixel, nullptr))) return;
  const std::unique_ptr<sixel_output_t, Unref> output(made_output);
  // Seven-bit controls (ESC P ... ESC \), which every terminal and tmux read; RGB registers.
  sixel_output_set_8bit_availability(made_output, 0);
  sixel_output_set_palette_type(made_output, SIXEL_PALETTETYPE_RGB);
  if (SIXEL_FAILED(sixel_encode(enlarged.data(), static_cast<int>(width), static_cast<int>(height), 8, made_dither, made_output)))
    return;

  // As many registers as the picture has colours, where the terminal has fewer by default
  // (xterm as a VT340: 16) but more to give (XTSMGRAPHICS).
  out += set_registers;
  out += sixel;
}

std::string SixelPictures::finish_cut(const std::string& bytes, size_t at) const {
  const size_t end = bytes.find("\x1b\\", at >= 2 ? at - 2 : 0);
  return end == std::string::npos || end + 2 <= at ? std::string{} : bytes.substr(at, end + 2 - at);
}

}  // namespace host::terminal
