#pragma once
// Matching the names in settings: ASCII case folding, and the one rule for what a capture
// path asks for, shared by the settings check and the capture that opens it.

#include <string_view>

namespace host {

constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether `text` ends in `end` (given in lower case), ignoring ASCII case.
constexpr bool ends_with_ignoring_case(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  for (size_t i = 0; i < end.size(); ++i)
    if (ascii_lower(text[text.size() - end.size() + i]) != end[i]) return false;
  return true;
}

enum class CaptureForm {
  none,
  animation,
  last_picture,
  folder,
  exact_animation,
  lossless_webp,
  lossless_video,
  shared_video,
  unknown
};

// ZENDOK_CAPTURE: DIR/ is a folder, NAME.gif an animation, NAME.png the last picture,
// NAME.apng the animation at the exact retrace rate, NAME.webp the same as lossless WebP,
// NAME.mkv the lossless video, NAME.mp4 the video to share, in any letter case; empty asks
// for nothing.
constexpr CaptureForm capture_form(std::string_view path) {
  if (path.empty()) return CaptureForm::none;
  if (path.back() == '/') return CaptureForm::folder;
  if (path.size() > 4 && ends_with_ignoring_case(path, ".gif")) return CaptureForm::animation;
  if (path.size() > 4 && ends_with_ignoring_case(path, ".png")) return CaptureForm::last_picture;
  if (path.size() > 5 && ends_with_ignoring_case(path, ".apng")) return CaptureForm::exact_animation;
  if (path.size() > 5 && ends_with_ignoring_case(path, ".webp")) return CaptureForm::lossless_webp;
  if (path.size() > 4 && ends_with_ignoring_case(path, ".mkv")) return CaptureForm::lossless_video;
  if (path.size() > 4 && ends_with_ignoring_case(path, ".mp4")) return CaptureForm::shared_video;
  return CaptureForm::unknown;
}

// The two that the video module writes.
constexpr bool is_video(CaptureForm form) {
  return form == CaptureForm::lossless_video || form == CaptureForm::shared_video;
}

}  // namespace host
