#pragma once
// The picture a recording shows now. It is scanned out again only when the program's
// picture number changes, and taken as new only when it looks different: another indexed
// picture may look the same (a text colour no cell shows).

#include <stdint.h>

#include "host/pc/adapter.hpp"
#include "host/scan_out/picture.hpp"

namespace host {

class ShownPicture {
 public:
  // The start of retrace `retrace`, the adapter showing picture number `picture`
  // (Recorder::record): true when what it shows differs from the picture taken before, as
  // it always does the first time.
  bool take(const Adapter& adapter, uint64_t retrace, uint64_t picture);

  // Whether a picture has been taken yet, and the last one taken.
  bool any() const { return any_; }
  const RgbPicture& picture() const { return shown_; }

 private:
  RgbPicture shown_, next_;
  bool any_ = false;
  uint64_t number_ = 0;
};

}  // namespace host
