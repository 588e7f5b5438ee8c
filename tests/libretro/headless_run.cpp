/*
 * Runs an intro in this process without a window and collects a picture at each retrace, the last
 * screen and the exit code, as the reference for the cores' frames.
 */
#include "headless_run.hpp"

#include <stdexcept>

#include "editions.hpp"
#include "fade_engine.hpp"
#include "fire_intro.hpp"
#include "headless_settings.hpp"
#include "host/machine/machine.hpp"
#include "host/scan_out/scan_out.hpp"

namespace test_libretro {

const Intro intros[3] = {
    {"zendok", "Zendok", [] { run_fire_intro(); }},
    {"lumora", "lumora", [] { run_fade_intro(lumora_edition); }},
    {"vusk", "vusk", [] { run_fade_intro(vusk_edition); }},
};

// Throws on an unknown name, so a misspelt test case cannot pass quietly.
const Intro& intro(const std::string& name) {
  for (const Intro& i : intros) {
    if (name == i.name) return i;
  }
  throw std::logic_error("no intro " + name);
}

std::string core_path(const std::string& name) { return std::string(LIBRETRO_CORE_DIR) + "/" + name + "_libretro.so"; }

HeadlessRun headless(const std::string& name, const std::string& time, uint64_t retraces, const std::string& keys) {
  HeadlessRun run;
  host::RunOptions options;
  // The limit is given in retraces by the "f" suffix: 300 becomes "300f".
  options.settings = test_support::settings_from(
      {{"ZENDOK_TIME", time}, {"ZENDOK_KEYS", keys}, {"ZENDOK_LIMIT", std::to_string(retraces) + "f"}});
  host::RgbPicture rgb;
  options.on_retrace = [&](const host::Adapter& adapter, uint64_t retrace) {
    // rgb is reused for every retrace; picture_of copies it, so stored pictures do not change
    // later.
    host::scan_out(adapter, retrace, rgb);
    run.pictures.push_back(picture_of(rgb));
  };
  const host::RunResult result = host::run_program(intro(name).main_routine, options);
  run.exit_code = result.exit_code;
  // Scanned out once more after the end, as retrace result.retraces + 1: after 300 retraces, the
  // 301st.
  host::scan_out(host::last_adapter(), result.retraces + 1, rgb);
  run.last_screen = picture_of(rgb);
  return run;
}

}  // namespace test_libretro
