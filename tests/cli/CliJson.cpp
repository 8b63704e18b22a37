/*
 * Turns each stdout line of a run into a JSON value and picks lines by their "event" key.
 * JsonLines parses without exceptions, so a line that is not JSON, or whose first key is not
 * "event", records a test failure and is still kept in the result.
 */
#include "CliJson.h"

#include <gtest/gtest.h>

namespace orvalin::clitest {

std::vector<json> JsonLines(const TRunResult& result) {
    std::vector<json> lines;
    for (const std::string& line : result.OutLines()) {
        json value = json::parse(line, nullptr, false);
        EXPECT_FALSE(value.is_discarded()) << "not JSON: " << line.substr(0, 200);
        EXPECT_EQ(line.rfind("{\"event\":", 0), 0u) << "the event key is not first: " << line.substr(0, 200);
        lines.push_back(std::move(value));
    }
    return lines;
}

std::vector<json> OfEvent(const std::vector<json>& lines, const std::string& event) {
    std::vector<json> found;
    for (const json& line : lines)
        if (line.value("event", "") == event)
            found.push_back(line);
    return found;
}

std::vector<std::string> EventNames(const std::vector<json>& lines) {
    std::vector<std::string> names;
    for (const json& line : lines)
        names.push_back(line.value("event", ""));
    return names;
}

} // namespace orvalin::clitest
