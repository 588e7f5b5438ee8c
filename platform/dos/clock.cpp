// Time: millisecond delays measured on the timer chip, the DOS time of day, and the
// random generator it seeds.

#include "console.hpp"
#include "dos/real_mode.hpp"
#include "dos/runtime.hpp"

namespace {

constexpr uint16_t timer_command_port = 0x43;
constexpr uint16_t timer_channel0_port = 0x40;
constexpr uint16_t bios_data_segment = 0x40;
constexpr uint16_t bios_tick_count = 0x6C;

// Channel 0 counts down by 1 per input clock in mode 2 and by 2 in mode 3 (which most
// BIOSes use); the start-up measures which, over one BIOS tick of 65536 input clocks.
uint8_t count_per_clock;

uint32_t seed;

uint16_t read_timer() {
  uint16_t count;
  asm volatile(
      "pushfw\n\tcli\n\t"
      "movb $0, %%al\n\toutb %%al, %1\n\t"
      "inb %2, %%al\n\tmovb %%al, %%ah\n\tinb %2, %%al\n\txchgb %%al, %%ah\n\t"
      "popfw"
      : "=&a"(count)
      : "N"(timer_command_port), "N"(timer_channel0_port)
      : "cc");
  return count;
}

uint8_t tick_low_byte() { return dos::far_read_byte(bios_data_segment, bios_tick_count); }

// Adds up how far the counter has run, in counts, until `done` says stop. Polled far more
// often than the counter wraps (27 ms at the slowest), so every difference is exact.
template <typename Done>
uint32_t count_until(Done done) {
  uint32_t elapsed = 0;
  uint16_t previous = read_timer();
  while (!done(elapsed)) {
    uint16_t now = read_timer();
    elapsed += static_cast<uint16_t>(previous - now);
    previous = now;
  }
  return elapsed;
}

}  // namespace

namespace runtime {

void calibrate_delay() {
  uint8_t tick = tick_low_byte();
  while (tick_low_byte() == tick) {
  }
  tick = tick_low_byte();
  uint32_t per_tick = count_until([tick](uint32_t) { return tick_low_byte() != tick; });
  count_per_clock = per_tick > 3 * 65536u / 2 ? 2 : 1;
}

}  // namespace runtime

void delay_ms(uint16_t milliseconds) {
  // 1193182 input clocks a second.
  uint32_t clocks = milliseconds * 1193u + milliseconds * 182u / 1000u;
  uint32_t target = clocks * count_per_clock;
  count_until([target](uint32_t elapsed) { return elapsed >= target; });
}

void seed_random_from_clock() {
  // DOS time of day: CH hour, CL minute, DH second, DL hundredths.
  dos::Registers time = dos::dos_service(0x2C00);
  seed = static_cast<uint32_t>(time.dx) << 16 | time.cx;
}

uint16_t random_below(uint16_t range) {
  seed = seed * 134775813u + 1;
  // The high word of the 32 x 16 product.
  return static_cast<uint16_t>((static_cast<uint64_t>(seed) * range) >> 32);
}
