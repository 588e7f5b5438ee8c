#pragma once
// Running the fade engine on a fresh headless machine with a key script, and what the run
// leaves to look at: every operation, every fade step, every message write, the final screen.

#include <stdint.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "fade_edition.hpp"
#include "host/machine/machine.hpp"

namespace fade_test {

inline constexpr uint64_t ms = 1'000'000;

// One fade step: the level, the backdrop and the four DAC writes it made, in order.
struct Step {
  uint64_t retrace = 0;  // the retrace whose start the step waited for
  uint64_t time_ns = 0;
  int level = 0;  // FadeLevel
  std::array<int, 3> backdrop{};
  std::vector<host::Operation> writes;  // the operations from the retrace wait to the delay
};

// The screen right after a message write.
struct MessageWrite {
  uint64_t time_ns = 0;
  int slot = 0;   // MessageSlot
  int level = 0;  // FadeLevel
  std::array<int, 3> backdrop{};
  std::string text;
  std::array<uint8_t, text_page_bytes> page{};
  int cursor_column = 0;  // 1-based
  int cursor_row = 0;
};

struct FadeRun {
  host::RunResult result;
  std::vector<host::Operation> operations;
  std::vector<Step> steps;
  std::vector<MessageWrite> messages;
  std::array<uint8_t, text_page_bytes> page_at_first_step{};
  host::Adapter final_screen;

  // The operations called `name`, in order.
  std::vector<host::Operation> named(const std::string& name) const;
  // The time of the credits' mode set; 0 when the credits never came.
  uint64_t credits_time_ns() const;
};

struct FadeOptions {
  std::string keys = "";       // a ZENDOK_KEYS script
  std::string limit = "120s";  // ZENDOK_LIMIT
  std::function<void(host::Adapter&)> before_start = nullptr;
};

FadeRun run_fade(const FadeEdition& edition, const FadeOptions& options = {});

// Text of a row (1-based), from column `from` for `count` columns.
std::string row_text(const uint8_t* page, int row, int from = 1, int count = 80);

}  // namespace fade_test
