// pane_picture COLUMNS ROWS < pane > picture.ppm
//
// Draws what `tmux capture-pane -e -p` printed of a pane showing the fire as a picture:
// each cell 8 x 16 pixels, an upper half block in its foreground over its background, a
// lower half block the other way round, a full block in its foreground, a blank in its
// background. Only 24-bit colour codes and the two 256-colour entries the terminal display
// sends (black and white) are understood, and only those glyphs: anything else is an error,
// since this is no general terminal renderer.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace {

constexpr unsigned cell_width = 8, cell_height = 16;
constexpr uint32_t default_foreground = 0xAAAAAA, default_background = 0x000000;

[[noreturn]] void fail(const std::string& why) {
  fprintf(stderr, "pane_picture: %s\n", why.c_str());
  exit(2);
}

// Applies the parameters of one SGR sequence.
void apply_sgr(const std::string& parameters, uint32_t& foreground, uint32_t& background) {
  std::vector<unsigned> p;
  unsigned value = 0;
  bool any = false;
  for (char c : parameters + ";") {
    if (c >= '0' && c <= '9') {
      value = value * 10 + static_cast<unsigned>(c - '0');
      any = true;
    } else if (c == ';') {
      p.push_back(any ? value : 0);
      value = 0;
      any = false;
    } else {
      fail("unexpected colour code \"" + parameters + "\"");
    }
  }
  for (size_t i = 0; i < p.size(); ++i) {
    if (p[i] == 0) {
      foreground = default_foreground;
      background = default_background;
    } else if (p[i] == 39) {
      foreground = default_foreground;
    } else if (p[i] == 49) {
      background = default_background;
    } else if ((p[i] == 38 || p[i] == 48) && i + 4 < p.size() && p[i + 1] == 2) {
      uint32_t colour = (p[i + 2] & 255) << 16 | (p[i + 3] & 255) << 8 | (p[i + 4] & 255);
      (p[i] == 38 ? foreground : background) = colour;
      i += 4;
    } else if ((p[i] == 38 || p[i] == 48) && i + 2 < p.size() && p[i + 1] == 5 && (p[i + 2] == 16 || p[i + 2] == 231)) {
      (p[i] == 38 ? foreground : background) = p[i + 2] == 16 ? 0x000000 : 0xFFFFFF;
      i += 2;
    } else {
      fail("unexpected colour code \"" + parameters + "\"");
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) fail("usage: pane_picture COLUMNS ROWS < pane > picture.ppm");
  unsigned columns = static_cast<unsigned>(atoi(argv[1])), rows = static_cast<unsigned>(atoi(argv[2]));
  if (columns == 0 || rows == 0 || columns > 1000 || rows > 1000) fail("bad size");
  unsigned width = columns * cell_width, height = rows * cell_height;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, default_background);

  uint32_t foreground = default_foreground, background = default_background;
  unsigned column = 0, row = 0;
  // The colours of a cell's upper and lower half.
  auto paint = [&](uint32_t upper, uint32_t lower) {
    if (column >= columns || row >= rows) fail("more cells than the pane has");
    for (unsigned y = 0; y < cell_height; ++y) {
      uint32_t colour = y < cell_height / 2 ? upper : lower;
      for (unsigned x = 0; x < cell_width; ++x) pixels[(row * cell_height + y) * width + column * cell_width + x] = colour;
    }
    ++column;
  };
  int c;
  while ((c = getchar()) != EOF) {
    if (c == '\n') {
      // The rest of the row keeps the colour the line ended in.
      while (column < columns) paint(background, background);
      column = 0;
      ++row;
    } else if (c == 0x1B) {
      if (getchar() != '[') fail("escape sequence other than a colour code");
      std::string parameters;
      while ((c = getchar()) != EOF && c != 'm') parameters += static_cast<char>(c);
      apply_sgr(parameters, foreground, background);
    } else if (c == ' ') {
      paint(background, background);
    } else if (c == 0xE2 && getchar() == 0x96) {
      c = getchar();
      if (c == 0x80) {
        paint(foreground, background);
      } else if (c == 0x84) {
        paint(background, foreground);
      } else if (c == 0x88) {
        paint(foreground, foreground);
      } else {
        fail("a block other than the upper, lower or full one");
      }
    } else {
      fail("a character other than a blank or a block");
    }
  }
  printf("P6\n%u %u\n255\n", width, height);
  for (uint32_t p : pixels) {
    putchar(static_cast<int>(p >> 16 & 255));
    putchar(static_cast<int>(p >> 8 & 255));
    putchar(static_cast<int>(p & 255));
  }
  return 0;
}
