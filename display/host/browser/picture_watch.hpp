#pragma once
// Whether the adapter's picture may have changed since it was last looked at, from what the
// scan-out reads (the mode, the DAC, the attribute palette, the page of the mode, the cursor,
// and the blink phases where something blinks), so that the page scans out only then: a
// fade changes its palette on one retrace in four, a text screen at the end on none.

#include <stdint.h>

#include <vector>

#include "host/pc/adapter.hpp"

namespace host::browser {

class PictureWatch {
 public:
  // True the first time and whenever the picture at this retrace may differ from the one of
  // the last call that returned true; false only when it is certainly the same.
  bool changed(const Adapter& adapter, uint64_t retrace);

 private:
  std::vector<uint8_t> state_;
  std::vector<uint8_t> seen_;
};

}  // namespace host::browser
