/*
 * Gathers what the picture depends on into a byte vector and compares it with the one kept from
 * the last reported change. The two vectors trade places on a change, so their memory is used
 * again.
 */
#include "host/browser/picture_watch.hpp"

#include "host/scan_out/scan_out.hpp"

namespace host::browser {

namespace {

// Copies the object's own bytes, so T has to be plain data such as an array.
template <typename T>
void append(std::vector<uint8_t>& out, const T& bytes) {
  const auto* first = reinterpret_cast<const uint8_t*>(&bytes);
  out.insert(out.end(), first, first + sizeof bytes);
}

bool anything_blinks(const Adapter& adapter) {
  for (unsigned cell = 0; cell < text_columns * text_rows; ++cell) {
    if (adapter.text_page[2 * cell + 1] & 0x80) return true;
  }
  return false;
}

}  // namespace

bool PictureWatch::changed(const Adapter& adapter, uint64_t retrace) {
  state_.clear();
  state_.push_back(adapter.mode);
  append(state_, adapter.dac);
  if (adapter.graphics()) {
    append(state_, adapter.graphics_page);
  } else {
    append(state_, adapter.attribute_palette);
    append(state_, adapter.text_page);
    const bool cursor = adapter.cursor_shown();
    state_.push_back(cursor ? 1 : 0);
    if (cursor) {
      state_.insert(state_.end(), {adapter.cursor_column, adapter.cursor_row, adapter.cursor_start, adapter.cursor_end,
                                   static_cast<uint8_t>(cursor_blink_on(retrace))});
    }
    // Zero when no cell blinks, so that a turn of the blink phase alone does not count as a
    // change.
    state_.push_back(anything_blinks(adapter) ? static_cast<uint8_t>(1 + blink_on(retrace)) : 0);
  }
  if (state_ == seen_) return false;
  seen_.swap(state_);
  return true;
}

}  // namespace host::browser
