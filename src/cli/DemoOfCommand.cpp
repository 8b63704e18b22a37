/*
 * Turns a failure to open a verb's demo into one stderr line and false, and reports a reading cut
 * short without changing the verb's outcome.
 */
#include "cli/DemoOfCommand.h"

#include "cli/Command.h"

namespace orvalin::cli {

bool ReadDemoOfCommand(TDemoReading& reading, const std::string& file) {
    try {
        reading.Open(file);
    } catch (const EDemoOpenError& e) {
        PrintError(e.what());
        return false;
    }
    return true;
}

void ReportEarlyEnd(const TDemoReading& reading, const std::string& file) {
    // An empty FailureText means the reading reached the end.
    if (!reading.Facts().FailureText.empty())
        PrintError(file + ": reading ended early: " + reading.Facts().FailureText);
}

} // namespace orvalin::cli
