#include "wine_prefix.hpp"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace windows_tests {

WinePrefix::WinePrefix() {
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/zendok-wine-XXXXXX";
  if (mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
  prefix_ = folder_ + "/prefix";
  if (folder_.empty()) return;
  // Made before the first program runs, so that wine's own lines about it are not mixed into
  // the program's; the first start takes several seconds.
  test_support::Command boot{.arguments = {"wineboot", "-i"}, .environment = environment(), .errors_with_output = true};
  test_support::Finished booted = test_support::run(boot, std::chrono::seconds(180));
  // wineboot returns before the prefix is done; its server ends once it is.
  test_support::Command wait{.arguments = {"wineserver", "-w"}, .environment = environment()};
  test_support::Finished waited = test_support::run(wait, std::chrono::seconds(180));
  boot_log_ = booted.output;
  ready_ = booted.exit_code == 0 && waited.exit_code == 0 && std::filesystem::exists(prefix_ + "/user.reg");
}

WinePrefix::~WinePrefix() {
  if (folder_.empty()) return;
  // The server outlives the programs for a few seconds; it goes first, then its prefix.
  test_support::Command kill{.arguments = {"wineserver", "-k"}, .environment = environment()};
  test_support::run(kill, std::chrono::seconds(30));
  test_support::Command wait{.arguments = {"wineserver", "-w"}, .environment = environment()};
  test_support::run(wait, std::chrono::seconds(30));
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::vector<std::string> WinePrefix::environment() const {
  return {"WINEPREFIX=" + prefix_, "WINEDEBUG=-all", "WINEDLLOVERRIDES=winedbg.exe,mscoree,mshtml=d",
          "WINEARCH=win64"};
}

test_support::Command WinePrefix::command(const std::string& program, const std::vector<std::string>& arguments,
                                          const std::vector<std::string>& variables) const {
  test_support::Command command{.arguments = {"wine", program}, .environment = environment(), .folder = folder_};
  command.arguments.insert(command.arguments.end(), arguments.begin(), arguments.end());
  command.environment.insert(command.environment.end(), variables.begin(), variables.end());
  return command;
}

std::string file_bytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

}  // namespace windows_tests
