// The encoder's bytes played into a terminal emulator (libvterm): after every picture of a
// sequence (fire frames, fade steps, resizes, the credits with their cursor) at each colour
// depth, every emulated cell shows what the picture's cell shows. So the encoder may pick
// any bytes it likes, but never bytes that show something else.

#include <gtest/gtest.h>
#include <vterm.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "editions.hpp"
#include "fade_engine.hpp"
#include "fire_intro.hpp"
#include "headless_settings.hpp"
#include "host/machine/machine.hpp"
#include "host/terminal/cell_picture.hpp"
#include "host/terminal/frame_encoder.hpp"

namespace {

using namespace host::terminal;

// A colour as the terminal shows it: its own default, or a value (0x00RRGGBB in 24-bit
// colour, else a palette index).
struct Shade {
  bool is_default = false;
  uint32_t value = 0;
  friend bool operator==(const Shade&, const Shade&) = default;
};

// What a cell shows: a pixel cell two colours one above the other; a text cell its
// character, and its foreground and blinking unless the character is blank.
struct Looks {
  char32_t glyph = 0;  // 0 for a pixel cell
  Shade upper, lower;  // pixel cell: above, below; text cell: foreground, background
  bool blink = false;
  friend bool operator==(const Looks&, const Looks&) = default;
};

std::ostream& operator<<(std::ostream& out, const Shade& s) {
  if (s.is_default) return out << "default";
  return out << std::hex << s.value << std::dec;
}

std::ostream& operator<<(std::ostream& out, const Looks& l) {
  return out << "glyph " << std::hex << static_cast<uint32_t>(l.glyph) << std::dec << " " << l.upper << "/"
             << l.lower << (l.blink ? " blinking" : "");
}

Shade shade_of(TermColour colour) { return colour == default_colour ? Shade{true, 0} : Shade{false, colour}; }

Looks expected_looks(const CellPicture& picture, const Cell& cell) {
  if (picture.pixels) {
    Shade upper = shade_of(cell.glyph == upper_half_block ? cell.foreground : cell.background);
    return {0, upper, shade_of(cell.background), false};
  }
  if (blank_glyph(cell.glyph)) return {U' ', {}, shade_of(cell.background), false};
  return {cell.glyph, shade_of(cell.foreground), shade_of(cell.background), cell.blink};
}

class EmulatedTerminal {
 public:
  EmulatedTerminal(uint16_t columns, uint16_t rows, ColourDepth depth)
      : terminal_(vterm_new(rows, columns), vterm_free), depth_(depth) {
    vterm_set_utf8(terminal_.get(), 1);
    screen_ = vterm_obtain_screen(terminal_.get());
    callbacks_.settermprop = [](VTermProp prop, VTermValue* value, void* self) {
      if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<EmulatedTerminal*>(self)->cursor_visible_ = value->boolean;
      return 1;
    };
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
    feed("\x1b[?25l");  // as the session does when it takes the terminal over
  }

  void resize(uint16_t columns, uint16_t rows) { vterm_set_size(terminal_.get(), rows, columns); }
  void feed(const std::string& bytes) { vterm_input_write(terminal_.get(), bytes.data(), bytes.size()); }

  Looks looks(unsigned column, unsigned row, bool pixels) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, {static_cast<int>(row), static_cast<int>(column)}, &cell);
    const char32_t glyph = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
    const Shade foreground = shade(cell.fg, true), background = shade(cell.bg, false);
    if (pixels) {
      if (glyph == upper_half_block) return {0, foreground, background, false};
      if (glyph == lower_half_block) return {0, background, foreground, false};
      if (glyph == full_block) return {0, foreground, foreground, false};
      if (glyph == U' ') return {0, background, background, false};
      return {glyph, foreground, background, false};  // no pixel cell: cannot match
    }
    if (blank_glyph(glyph)) return {U' ', {}, background, false};
    return {glyph, foreground, background, cell.attrs.blink != 0};
  }

  bool cursor_visible() const { return cursor_visible_; }
  VTermPos cursor() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(terminal_.get()), &position);
    return position;
  }

 private:
  Shade shade(VTermColor colour, bool foreground) const {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) return {true, 0};
    if (depth_ != ColourDepth::truecolour) {
      // Palette colours compare as their index; the terminal's own palette may differ.
      EXPECT_TRUE(VTERM_COLOR_IS_INDEXED(&colour));
      return {false, colour.indexed.idx};
    }
    vterm_screen_convert_color_to_rgb(screen_, &colour);
    return {false, uint32_t{colour.rgb.red} << 16 | uint32_t{colour.rgb.green} << 8 | colour.rgb.blue};
  }

  std::unique_ptr<VTerm, void (*)(VTerm*)> terminal_;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  ColourDepth depth_;
  bool cursor_visible_ = true;
};

// The adapter at each of the given retraces of a headless run.
std::map<uint64_t, host::Adapter> adapters_of(const std::function<void()>& main_routine,
                                              const std::map<std::string, std::string>& variables,
                                              const std::set<uint64_t>& retraces) {
  host::RunOptions options;
  options.settings = test_support::settings_from(variables);
  std::map<uint64_t, host::Adapter> adapters;
  options.on_retrace = [&](const host::Adapter& adapter, uint64_t retrace) {
    if (retraces.count(retrace) != 0) adapters.emplace(retrace, adapter);
  };
  host::run_program(main_routine, options);
  return adapters;
}

std::set<uint64_t> span(uint64_t first, uint64_t count) {
  std::set<uint64_t> retraces;
  for (uint64_t r = first; r < first + count; ++r) retraces.insert(r);
  return retraces;
}

struct Size {
  uint16_t columns, rows;
};

TEST(EncoderInATerminal, EveryCellShowsThePictureAfterEveryPicture) {
  const auto fire = adapters_of([] { run_fire_intro(); }, {{"ZENDOK_TIME", "21:47:05.33"}, {"ZENDOK_LIMIT", "3s"}},
                                span(150, 24));
  // lumora: its first fade-in (the backdrop coming up behind the message), then the credits
  // with the cursor at the end of the second line.
  std::set<uint64_t> fade_retraces = span(262, 40);
  const auto fade = adapters_of([] { run_fade_intro(lumora_edition); },
                                {{"ZENDOK_KEYS", "500ms:space"}, {"ZENDOK_LIMIT", "20s"}}, fade_retraces);
  const auto credits = adapters_of([] { run_fade_intro(lumora_edition); },
                                   {{"ZENDOK_KEYS", "500ms:space"}, {"ZENDOK_LIMIT", "20s"}}, span(560, 1));
  ASSERT_EQ(fire.size(), 24u);
  ASSERT_EQ(fade.size(), 40u);
  ASSERT_EQ(credits.size(), 1u);
  ASSERT_FALSE(credits.begin()->second.graphics());

  // The sequence: the fire at 80 x 25, then in a larger and a smaller terminal, the fade
  // steps clipped to the small one, then at 80 x 25 again with the credits.
  struct Step {
    const host::Adapter* adapter;
    Size size;
  };
  std::vector<Step> steps;
  unsigned n = 0;
  for (const auto& [retrace, adapter] : fire) steps.push_back({&adapter, n++ < 12 ? Size{80, 25} : Size{171, 53}});
  n = 0;
  for (const auto& [retrace, adapter] : fire) {
    if (n++ < 6) steps.push_back({&adapter, Size{60, 20}});
  }
  n = 0;
  for (const auto& [retrace, adapter] : fade) steps.push_back({&adapter, n++ < 10 ? Size{60, 20} : Size{80, 25}});
  steps.push_back({&credits.begin()->second, Size{80, 25}});

  for (ColourDepth depth : {ColourDepth::truecolour, ColourDepth::palette256, ColourDepth::basic16}) {
    SCOPED_TRACE(depth == ColourDepth::truecolour ? "24-bit" : depth == ColourDepth::palette256 ? "256" : "16");
    EmulatedTerminal terminal(80, 25, depth);
    TerminalState state;
    CellPicture shown, next;
    bool have_shown = false;
    Size size{80, 25};
    for (size_t i = 0; i < steps.size(); ++i) {
      SCOPED_TRACE("picture " + std::to_string(i));
      if (steps[i].size.columns != size.columns || steps[i].size.rows != size.rows) {
        size = steps[i].size;
        terminal.resize(size.columns, size.rows);
        have_shown = false;  // as the display does after SIGWINCH
      }
      compose_picture(*steps[i].adapter, size.columns, size.rows, depth, next);
      std::string bytes;
      encode_picture(have_shown ? &shown : nullptr, next, depth, state, bytes);
      terminal.feed(bytes);
      std::swap(shown, next);
      have_shown = true;

      size_t wrong = 0;
      for (unsigned row = 0; row < shown.rows; ++row) {
        for (unsigned column = 0; column < shown.columns; ++column) {
          const Looks want = expected_looks(shown, shown.at(column, row));
          const Looks got = terminal.looks(column, row, shown.pixels);
          if (got != want && wrong++ < 3) ADD_FAILURE() << column << "," << row << ": " << got << ", not " << want;
        }
      }
      ASSERT_EQ(wrong, 0u);
      EXPECT_EQ(terminal.cursor_visible(), shown.cursor_shown);
      if (shown.cursor_shown) {
        EXPECT_EQ(terminal.cursor().col, shown.cursor_column);
        EXPECT_EQ(terminal.cursor().row, shown.cursor_row);
      }
    }
    EXPECT_TRUE(shown.cursor_shown) << "the credits end with the cursor shown";
  }
}

}  // namespace
