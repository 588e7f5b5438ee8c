#pragma once
// Tells a retrace that shows the same picture as the one before from one that does not,
// without scanning out: it keeps what the scan-out draws from (the page, the colours that
// page is drawn in, the cursor and the blink phase where they show) and compares that.
// Displays and captures then skip the work for a picture they already have: most
// retraces of a fade show what the last one showed.

#include <stdint.h>

#include "host/pc/adapter.hpp"

namespace host {

class PictureWatch {
 public:
  // The number of the picture the adapter shows at this retrace: 1 at the first call, the
  // last call's number again while nothing that scan_out draws from has changed, else one
  // more. A DAC entry no text colour uses, a hidden cursor moved, a blink phase with no
  // blinking cell: none of these makes a new picture.
  uint64_t picture(const Adapter& adapter, uint64_t retrace);

 private:
  // Everything but the page.
  struct Looks {
    bool graphics = false;
    DacColor colours[dac_entries] = {};  // text mode: the 16 text colours, the rest 0
    bool blink_phase = false;            // text mode with a blinking cell: the foreground shows
    bool cursor_drawn = false;
    uint8_t cursor_column = 0, cursor_row = 0, cursor_first = 0, cursor_last = 0;
  };

  static Looks looks_of(const Adapter& adapter, uint64_t retrace, bool blinking_cells);

  uint64_t number_ = 0;
  Looks looks_;
  bool blinking_cells_ = false;  // of the kept text page
  uint8_t page_[graphics_page_bytes] = {};
};

}  // namespace host
