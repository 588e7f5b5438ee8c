#pragma once
// A short run played into a recorder, with the scan-out of every retrace it records: text
// pictures with a changing palette and page, then mode 0x13 pictures; a few retraces in each
// mode change nothing and come with the last picture's number.

#include <stdint.h>

#include <vector>

#include "host/machine/outputs.hpp"
#include "host/pc/adapter.hpp"
#include "host/scan_out/scan_out.hpp"

namespace test_support {

struct SampleRun {
  // Every retrace from 1, and its picture, by the same index.
  std::vector<uint64_t> retraces;
  std::vector<host::RgbPicture> pictures;

  static bool still(uint64_t retrace) { return (retrace >= 10 && retrace <= 14) || (retrace >= 30 && retrace <= 33); }

  void play(host::Recorder& recorder) {
    host::Adapter adapter;
    uint64_t picture = 0;
    for (uint64_t retrace = 1; retrace <= 40; ++retrace) {
      if (still(retrace)) {
        record(recorder, adapter, retrace, picture);
        continue;
      }
      ++picture;
      if (retrace == 25) adapter.set_mode(graphics_mode_320x200);
      if (adapter.graphics()) {
        adapter.graphics_page[(retrace * 997) % graphics_page_bytes] = static_cast<uint8_t>(retrace * 5);
        adapter.dac[static_cast<uint8_t>(retrace * 5)] = {63, static_cast<uint8_t>(retrace), 0};
      } else {
        adapter.character_at(retrace, 3) = 0xDB;
        adapter.attribute_at(retrace, 3) = static_cast<uint8_t>(retrace & 15);
        adapter.dac[7] = {static_cast<uint8_t>(retrace), static_cast<uint8_t>(retrace), 63};
      }
      record(recorder, adapter, retrace, picture);
    }
  }

 private:
  void record(host::Recorder& recorder, const host::Adapter& adapter, uint64_t retrace, uint64_t picture) {
    recorder.record(adapter, retrace, picture);
    retraces.push_back(retrace);
    pictures.emplace_back();
    host::scan_out(adapter, retrace, pictures.back());
  }
};

}  // namespace test_support
