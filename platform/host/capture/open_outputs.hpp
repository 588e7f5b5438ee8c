#pragma once
// Opens what ZENDOK_CAPTURE and ZENDOK_TRACE ask for, before anything runs.

#include <memory>
#include <string>

#include "host/machine/outputs.hpp"
#include "host/settings/settings.hpp"

namespace host {

// FILE.gif, FILE.png or DIR/ as ZENDOK_CAPTURE gives it. Checks at once that the place can
// be written; returns nullptr with a one-line `error` when it cannot.
std::unique_ptr<Recorder> open_recorder(const std::string& path, std::string& error);

// The trace file ZENDOK_TRACE names; nullptr with a one-line `error` when it cannot be written.
std::unique_ptr<TraceLog> open_trace(const std::string& path, std::string& error);

// Both, as the settings ask; false with a one-line `error`. The programs open the capture
// from a module of its own (launch/load_recorder.cpp), so that libpng and giflib load only for a
// run that captures.
using RecorderOpener = std::unique_ptr<Recorder> (*)(const std::string& path, std::string& error);
bool open_outputs(const Settings& settings, Outputs& outputs, std::string& error, RecorderOpener open = open_recorder);

}  // namespace host
