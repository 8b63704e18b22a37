// orvalin-cli chat FILE: the chat lines of the demo, as the window's
// "Export Chat..." writes them (one line each: time, sender and text separated
// by tabs, in UTF-8).

#include "app/gametext/ChatExport.h"
#include "cli/Command.h"
#include "cli/DemoOfCommand.h"
#include "cli/DecodingFlags.h"
#include "cli/OutputBuffer.h"

#include <memory>

namespace orvalin::cli {

namespace {

struct TChatOptions {
    std::string File;
    TDecodingFlags Decoding;
};

int RunChat(const TChatOptions& options) {
    TDemoReading reading(TReadMode::Inline);
    reading.Decoding = options.Decoding.Mode();
    if (!ReadDemoOfCommand(reading, options.File))
        return ExitFailure;
    // The lines read before a failure are printed all the same, as the window keeps them.
    ReportEarlyEnd(reading, options.File);

    TOutputBuffer out(stdout);
    out.Line() += ChatText(reading.Facts().Chat);
    return FinishOutput(out);
}

void AddChatCommand(CLI::App& app, int& exitCode) {
    auto options = std::make_shared<TChatOptions>();
    CLI::App* chat = app.add_subcommand(
        "chat", "Print the chat (SayText) lines of the demo with their time and sender, as "
                "\"Export Chat...\" writes them");
    chat->add_option("FILE", options->File, "The demo file")->required()->check(CLI::ExistingFile);
    AddDecodingFlags(*chat, options->Decoding);
    chat->callback([options, &exitCode]() { exitCode = RunChat(*options); });
}

const TCommandRegistration kRegistration("chat", AddChatCommand);

} // namespace

} // namespace orvalin::cli
