/*
 * Tells visibly new pictures from repeats, by number first, then by size and pixels.
 */
#include "host/capture/shown_picture.hpp"

#include <utility>

#include "host/scan_out/scan_out.hpp"

namespace host {

bool ShownPicture::take(const Adapter& adapter, uint64_t retrace, uint64_t picture) {
  if (any_ && picture == number_) return false;
  // Kept even when the pixels turn out equal, so this number is not scanned out again.
  number_ = picture;
  scan_out(adapter, retrace, next_);
  if (any_ && next_.width == shown_.width && next_.height == shown_.height && next_.pixels == shown_.pixels)
    return false;
  std::swap(next_, shown_);
  any_ = true;
  return true;
}

}  // namespace host
