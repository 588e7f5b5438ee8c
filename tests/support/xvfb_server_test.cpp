#include "xvfb_server.hpp"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using test_support::XvfbServer;

// xprop against the server: its output, or nothing if it could not connect.
std::optional<std::string> xprop(const XvfbServer& server, const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{"xprop", "-root"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  test_support::Finished done =
      test_support::run({.arguments = argv, .environment = {"DISPLAY=" + server.display()}}, 10s);
  if (done.exit_code != 0) return std::nullopt;
  return done.output;
}

// One client sets a property and leaves, the next reads it back: a server that reset in
// between would have lost it, or dropped the second client.
TEST(XvfbServer, KeepsItsStateWhenTheLastClientLeaves) {
  XvfbServer server;
  std::string error;
  ASSERT_TRUE(server.start(64, 64, {}, error)) << error;
  ASSERT_TRUE(xprop(server, {"-f", "ZENDOK_MARK", "8s", "-set", "ZENDOK_MARK", "kept"}));
  for (int client = 0; client < 3; ++client) {
    std::optional<std::string> read = xprop(server, {"ZENDOK_MARK"});
    ASSERT_TRUE(read) << "client " << client << " could not connect";
    EXPECT_EQ(*read, "ZENDOK_MARK(STRING) = \"kept\"\n") << "client " << client;
  }
}

// Tests run side by side: each server is on a display of its own, and stopping it ends it.
TEST(XvfbServer, TwoAtOnceHaveDisplaysOfTheirOwn) {
  XvfbServer first, second;
  std::string error;
  ASSERT_TRUE(first.start(64, 64, {}, error)) << error;
  ASSERT_TRUE(second.start(64, 64, {}, error)) << error;
  EXPECT_NE(first.display(), second.display());
  ASSERT_TRUE(xprop(first, {"-f", "ZENDOK_MARK", "8s", "-set", "ZENDOK_MARK", "first"}));
  std::optional<std::string> other = xprop(second, {"ZENDOK_MARK"});
  ASSERT_TRUE(other);
  EXPECT_EQ(other->find("first"), std::string::npos) << *other;
  first.stop();
  EXPECT_FALSE(first.running());
  EXPECT_FALSE(xprop(first, {"ZENDOK_MARK"}));
  EXPECT_TRUE(xprop(second, {"ZENDOK_MARK"}));
}

}  // namespace
