#pragma once
// The verbs of orvalin-cli. Each verb lives in a file of its own and registers
// itself with a static TCommandRegistration; main adds every registered verb.

#include <CLI/CLI.hpp>

#include <string>

namespace orvalin::cli {

enum TExitCode : int {
    ExitOk = 0,
    ExitFailure = 1, // a file or folder that cannot be opened
    ExitUsage = 2,   // unknown options, missing arguments
};

// Adds the verb's subcommand to the app; its callback stores the verb's exit
// code in exitCode.
using TAddCommand = void (*)(CLI::App& app, int& exitCode);

struct TCommandRegistration {
    TCommandRegistration(const char* name, TAddCommand add);
};

// Adds every registered verb, in name order.
void AddRegisteredCommands(CLI::App& app, int& exitCode);

// Prints "orvalin-cli: <text>" as one line on stderr.
void PrintError(const std::string& text);

class TOutputBuffer;
// Writes out what the buffer holds: ExitOk, or ExitFailure once it has said
// "cannot write the output".
int FinishOutput(TOutputBuffer& out);

} // namespace orvalin::cli
