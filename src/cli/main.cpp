// orvalin-cli: reads Half-Life demo recordings through the same events as the
// window and prints what they hold, for scripts and end-to-end tests.

#include "cli/Command.h"

#include <CLI/CLI.hpp>

#include <exception>

int main(int argc, char** argv) {
    using namespace orvalin::cli;

    CLI::App app{"Reads Half-Life demo recordings (.dem) and prints what they hold.", "orvalin-cli"};
    app.set_version_flag("--version", "orvalin-cli " ORVALIN_VERSION, "Print the version and exit");
    app.require_subcommand(1);
    int exitCode = ExitOk;
    AddRegisteredCommands(app, exitCode);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        PrintError(std::string(e.what()) + " (see orvalin-cli --help)");
        return ExitUsage;
    } catch (const std::exception& e) {
        PrintError(e.what());
        return ExitFailure;
    }
    return exitCode;
}
