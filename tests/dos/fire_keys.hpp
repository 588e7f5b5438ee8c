#pragma once
// Keys to the fire intro's frame loop. The loop looks at the keyboard port once a frame, so a
// key pressed and let go within one frame goes unnoticed, and a frame lasts the longer the
// slower the emulated CPU: a key is held until the program has shown it saw it.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dosbox_session.hpp"

// The fire's frames as screenshots tell them: how many different pictures of flames came,
// and the longest one stayed up (from the first shot of it to the first shot of the next).
class FireFrames {
 public:
  void see(const Screenshot& shot);
  int pictures() const { return pictures_; }
  std::chrono::milliseconds longest() const;

 private:
  std::vector<uint32_t> last_;
  std::chrono::steady_clock::time_point since_;
  std::chrono::steady_clock::duration longest_{};
  int pictures_ = 0;
};

// Holds `key` down until the fire stands still (the loop saw the key and keeps its last
// frame up while it is down), runs `while_held`, and lets go. Still is three screenshots the
// same over twice the longest frame seen so far, and over 600 ms; should the fire go on after
// the key went up, that picture was one frame longer than those before and the press went
// unnoticed, so it is held again. Whether the program left the fire (a text
// screen, or DOSBox gone) within `limit`, as DosboxSession stretches it.
bool press_until_seen(DosboxSession& dosbox, const std::string& key, FireFrames& frames,
                      std::chrono::milliseconds limit, const std::function<void()>& while_held = {});
