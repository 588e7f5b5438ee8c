#pragma once
// The substitute PC as one object: adapter, retrace clock, keyboard, console and runtime,
// with the display and capture that watch it. One thread of control: every blocking
// operation (retrace waits, delays, key waits, port polling) advances the clock, and at
// each retrace the adapter is shown and input collected.

#include <stdint.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/machine/display.hpp"
#include "host/machine/operation.hpp"
#include "host/machine/outputs.hpp"
#include "host/pc/adapter.hpp"
#include "host/settings/settings.hpp"

namespace host {

struct RunOptions {
  Settings settings;
  // The front end; nullptr runs on a headless display of the machine's own.
  Display* display = nullptr;
  // Called at the start of every retrace with the adapter as it is (tests look here).
  std::function<void(const Adapter&, uint64_t retrace)> on_retrace;
  // Called for every operation (tests look here too).
  std::function<void(const Operation&)> on_operation;
  // Bytes the memory request can hand out in all; a larger request fails (error 203).
  uint32_t memory_available = 640 * 1024;
  // The screen as the program finds it (tests set up what a DOS prompt would leave);
  // by default a fresh 80 x 25 text screen.
  std::function<void(Adapter&)> before_start;
};

struct RunResult {
  int exit_code = 0;
  std::string message;     // the run's one-line message for standard error, if any
  std::vector<std::string> output_errors;  // a line for each output that could not be written (exit code 2)
  std::string dos_output;  // what the runtime wrote through DOS rather than the console (error 203)
  uint64_t retraces = 0;
  uint64_t time_ns = 0;
};

// Runs a program's main routine on a fresh machine: program state cleared, console taken
// over, main routine, and whatever way it ends (exit_program, Ctrl-Break, error 203, the
// limit, the window closed) comes back as the exit code, or as 2 when an output could not
// be written. The adapter as the program left
// it is in last_adapter().
RunResult run_program(const std::function<void()>& main_routine, const RunOptions& options);

// The same with the outputs already opened (host_main opens them before the display).
RunResult run_program(const std::function<void()>& main_routine, const RunOptions& options, Outputs& outputs);

// The adapter of the machine that ran last (or runs now).
const Adapter& last_adapter();

}  // namespace host
