/*
 * Builds the probe edition once, on first use, and hands out the same object from then on.
 */
#include "probe_edition.hpp"

namespace fade_test {

namespace {

ScreenImage patterned_picture() {
  ScreenImage image{};
  for (unsigned cell = 0; cell < text_page_bytes / 2; ++cell) {
    image.bytes[2 * cell] = static_cast<uint8_t>('A' + cell % 26);
    // Attributes run from 0x01 to 0x7F, so none is 0 and none has the blink bit.
    image.bytes[2 * cell + 1] = static_cast<uint8_t>(0x01 + cell % 0x7F);
  }
  return image;
}

}  // namespace

const FadeEdition& probe_edition() {
  static const FadeEdition edition = {
      patterned_picture(),
      {{"first message", "", "third", "fourth message", "fifth", "sixth"}},
      probe_column,
      probe_row,
      "probe credits",
  };
  return edition;
}

}  // namespace fade_test
