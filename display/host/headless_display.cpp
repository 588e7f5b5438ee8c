// The display for tests and captures: no output, virtual time.
#include "host/machine/display.hpp"

namespace host {

namespace {

class HeadlessDisplay final : public Display {
 public:
  bool live() const override { return false; }
  void show(const Adapter&, const RgbPicture*, uint64_t, const PictureWatch&) override {}
  void wait_until(WallClock::time_point, InputSink&) override {}
  void poll(InputSink&) override {}
  void finish(const Adapter&, int) override {}
};

}  // namespace

std::unique_ptr<Display> make_headless_display() { return std::make_unique<HeadlessDisplay>(); }

}  // namespace host
