#pragma once
// Reading orvalin-cli's JSON Lines back in tests.

#include "CliRun.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace orvalin::clitest {

using nlohmann::json;

// Every line of stdout as JSON (a line that does not parse fails the test).
std::vector<json> JsonLines(const TRunResult& result);
// The lines of one event.
std::vector<json> OfEvent(const std::vector<json>& lines, const std::string& event);
// The "event" value of every line, in order.
std::vector<std::string> EventNames(const std::vector<json>& lines);

} // namespace orvalin::clitest
