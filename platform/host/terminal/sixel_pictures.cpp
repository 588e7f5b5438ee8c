#include "host/terminal/sixel_pictures.hpp"

#include <unordered_map>
#include <vector>

namespace host::terminal {

namespace {

constexpr size_t most_registers = 256;

unsigned percent(uint32_t level) { return (level * 100 + 127) / 255; }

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

// The number in decimal, then `after` unless it is 0.
void append_number(std::string& out, unsigned number, char after) {
  char digits[12];
  int length = 0;
  do {
    digits[length++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  while (length > 0) out += digits[--length];
  if (after != 0) out += after;
}

void append_run(std::string& out, char sixel, unsigned count) {
  if (count > 3) {
    out += '!';
    append_number(out, count, sixel);
  } else {
    out.append(count, sixel);
  }
}

}  // namespace

void SixelPictures::encode(const RgbPicture& picture, const PicturePlacement& placement, std::string& out) const {
  std::unordered_map<uint32_t, uint8_t> registers;
  std::vector<uint32_t> colours;
  std::vector<uint8_t> index(picture.pixels.size());
  for (size_t i = 0; i < index.size(); ++i) index[i] = register_of(picture.pixels[i] & 0xFFFFFF, registers, colours);

  // As many registers as the picture has colours, where the terminal has fewer by default
  // (xterm as a VT340: 16) but more to give (XTSMGRAPHICS).
  out += set_registers;
  // Square pixels (1:1), the background left as it is; the size; the registers.
  out += "\x1bP0;1;0q\"1;1;";
  append_number(out, placement.width, ';');
  append_number(out, placement.height, 0);
  for (size_t i = 0; i < colours.size(); ++i) {
    out += '#';
    append_number(out, static_cast<unsigned>(i), ';');
    out += "2;";
    append_number(out, percent(colours[i] >> 16 & 255), ';');
    append_number(out, percent(colours[i] >> 8 & 255), ';');
    append_number(out, percent(colours[i] & 255), 0);
  }

  // Bands of six rows: for each colour in the band, its sixels across, run-length coded.
  // The source pixels repeat `factor` times each way, so a source column is one run.
  const unsigned factor = placement.factor;
  std::vector<std::vector<uint8_t>> bits(colours.size());
  std::vector<bool> in_band(colours.size());
  for (unsigned top = 0; top < placement.height; top += 6) {
    std::vector<unsigned> used;
    for (unsigned row = 0; row < 6 && top + row < placement.height; ++row) {
      const uint8_t* source = index.data() + size_t((top + row) / factor) * picture.width;
      for (unsigned x = 0; x < picture.width; ++x) {
        const uint8_t colour = source[x];
        if (!in_band[colour]) {
          in_band[colour] = true;
          bits[colour].assign(picture.width, 0);
          used.push_back(colour);
        }
        bits[colour][x] |= static_cast<uint8_t>(1u << row);
      }
    }
    for (size_t n = 0; n < used.size(); ++n) {
      const unsigned colour = used[n];
      out += '#';
      append_number(out, colour, 0);
      // Runs of one sixel; empty ones at the end of the band are left out.
      unsigned end = picture.width;
      while (end > 0 && bits[colour][end - 1] == 0) --end;
      for (unsigned x = 0; x < end;) {
        unsigned next = x + 1;
        while (next < end && bits[colour][next] == bits[colour][x]) ++next;
        append_run(out, static_cast<char>(63 + bits[colour][x]), (next - x) * factor);
        x = next;
      }
      if (n + 1 < used.size()) out += '$';
      in_band[colour] = false;
    }
    out += '-';
  }
  out += "\x1b\\";
}

std::string SixelPictures::finish_cut(const std::string& bytes, size_t at) const {
  const size_t end = bytes.find("\x1b\\", at >= 2 ? at - 2 : 0);
  return end == std::string::npos || end + 2 <= at ? std::string{} : bytes.substr(at, end + 2 - at);
}

}  // namespace host::terminal
