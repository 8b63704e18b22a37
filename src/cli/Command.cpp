/*
 * Keeps the verbs' registrations in a name-ordered map that is filled during static
 * initialisation, adds them to the parser on request, and gives every verb one way to report
 * errors and to finish its buffered output.
 */
#include "cli/Command.h"

#include "cli/OutputBuffer.h"

#include <cstdio>
#include <map>

namespace orvalin::cli {

namespace {

std::map<std::string, TAddCommand>& Registry() {
    // Built on first use: registrations run during static initialisation.
    static std::map<std::string, TAddCommand> registry;
    return registry;
}

} // namespace

// A second registration under the same name replaces the first.
TCommandRegistration::TCommandRegistration(const char* name, TAddCommand add) { Registry()[name] = add; }

void AddRegisteredCommands(CLI::App& app, int& exitCode) {
    for (const auto& [name, add] : Registry())
        add(app, exitCode);
}

void PrintError(const std::string& text) {
    std::string line = "orvalin-cli: " + text;
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    line.push_back('\n');
    // stdout is flushed first, so that when both streams share a terminal or file the error line
    // comes after the output already printed.
    std::fflush(stdout);
    std::fwrite(line.data(), 1, line.size(), stderr);
}

int FinishOutput(TOutputBuffer& out) {
    out.Flush();
    if (!out.Good()) {
        PrintError("cannot write the output");
        return ExitFailure;
    }
    return ExitOk;
}

} // namespace orvalin::cli
