/*
 * Tracks how long the flame pictures stay up and uses that to tell a fire halted by a held key
 * from a slow frame. Each screenshot taken during the hold feeds the frame record, and the record
 * sets how long a picture must stay unchanged.
 */
#include "fire_keys.hpp"

#include <algorithm>
#include <optional>

#include "fire_screen.hpp"

using namespace std::chrono_literals;

void FireFrames::see(const Screenshot& shot) {
  if (!has_fire(shot.picture) || shot.picture.pixels == last_) return;
  // The first picture has no predecessor to time; the one now up counts only once another replaces
  // it.
  if (pictures_ > 0) longest_ = std::max(longest_, shot.taken - since_);
  last_ = shot.picture.pixels;
  since_ = shot.taken;
  ++pictures_;
}

std::chrono::milliseconds FireFrames::longest() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(longest_);
}

bool press_until_seen(DosboxSession& dosbox, const std::string& key, FireFrames& frames,
                      std::chrono::milliseconds limit, const std::function<void()>& while_held) {
  // One deadline covers all presses, so retries don't extend the limit.
  const auto deadline = std::chrono::steady_clock::now() + dosbox.stretched(limit);
  for (;;) {
    dosbox.key_down(key);
    std::optional<Screenshot> first;
    int same = 0;
    bool still = false;
    while (!still && std::chrono::steady_clock::now() < deadline) {
      std::optional<Screenshot> shot = dosbox.screenshot();
      if (!shot) break;
      frames.see(*shot);
      if (first && shot->picture.pixels == first->picture.pixels) {
        // With a longest frame of 500 ms the picture must hold for 1000 ms; with 200 ms, the 600
        // ms floor applies.
        const std::chrono::milliseconds least = std::max<std::chrono::milliseconds>(600ms, 2 * frames.longest());
        still = ++same >= 3 && shot->taken - first->taken >= least;
      } else {
        first = std::move(shot);
        same = 1;
      }
    }
    // Runs even when stillness was never reached, and before the key goes up.
    if (while_held) while_held();
    dosbox.key_up(key);
    if (!still) return false;
    // Seen, unless the fire goes on: two new frames of it, the size of the still one (the
    // mode set to text can show one picture of another size on its way).
    const Picture& still_picture = first->picture;
    std::vector<uint32_t> last = still_picture.pixels;
    for (int new_frames = 0; new_frames < 2;) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::optional<Screenshot> shot = dosbox.screenshot();
      if (!shot || !graphics_shot(shot->picture)) return true;  // a text screen, or DOSBox done
      const Picture& picture = shot->picture;
      if (!has_fire(picture) || picture.width != still_picture.width || picture.pixels == last) continue;
      // This adds the mistaken frame's duration to the longest, so the next hold waits longer.
      frames.see(*shot);
      last = picture.pixels;
      ++new_frames;
    }
  }
}
