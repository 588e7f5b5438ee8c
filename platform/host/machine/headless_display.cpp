#include "host/machine/headless_display.hpp"

namespace host {

namespace {

class HeadlessDisplay final : public Display {
 public:
  bool live() const override { return false; }
  // ZENDOK_LIMIT is what ends a headless run that nobody ends.
  DisplayTiming timing() const override { return {.keeps_limit = true}; }
  void show(const Adapter&, const RgbPicture*, uint64_t, const PictureWatch&) override {}
  // Never called: only live displays wait on the wall.
  void wait_until(WallClock::time_point, InputSink&) override {}
  void poll(InputSink&) override {}
  void finish(const Adapter&, int) override {}
};

}  // namespace

std::unique_ptr<Display> open_headless_display() { return std::make_unique<HeadlessDisplay>(); }

}  // namespace host
