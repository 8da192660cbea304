/*
 * Checks parseOptions: flag values land in their fields, no arguments at all is valid, and each
 * listed bad command line gives no options plus the expected error.
 */
#include "host/host.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(HostOptions, ParsesTheBatchModesAndRefusesTheRest) {
  auto ok = parseOptions({"--automate", "tour.txt", "--shots", "out/tour"});
  ASSERT_TRUE(ok.options) << ok.error;
  EXPECT_EQ(ok.options->automate, "tour.txt");
  EXPECT_EQ(ok.options->shots, "out/tour");
  EXPECT_FALSE(ok.options->screenshot);
  EXPECT_EQ(parseOptions({"--screenshot", "first.png"}).options->screenshot, "first.png");
  EXPECT_TRUE(parseOptions({}).options);

  // Each message is matched as a substring of the error, so the combined-flags case checks only
  // the end of its text.
  const std::pair<std::vector<std::string>, const char*> bad[] = {
      {{"--automate"}, "--automate needs a value"},
      {{"--screenshot", ""}, "--screenshot needs a value"},
      {{"--shots", "dir"}, "--shots goes with --automate"},
      {{"--automate", "a", "--screenshot", "b"}, "do not go together"},
      {{"--fullscreen"}, "unknown argument: --fullscreen"},
  };
  for (const auto& [args, message] : bad) {
    auto r = parseOptions(args);
    EXPECT_FALSE(r.options) << message;
    EXPECT_NE(r.error.find(message), std::string::npos) << r.error;
  }
}

}  // namespace
}  // namespace host
