#include "cli/DemoOfCommand.h"

#include "app/reading/DemoReading.h"
#include "cli/Command.h"

namespace orvalin::cli {

bool ReadDemoOfCommand(TDemoDetailsPresenter& presenter, const std::string& file) {
    try {
        ReadSelectedDemo(presenter, DemoRowOfFile(file));
    } catch (const EDemoOpenError& e) {
        PrintError(e.what());
        return false;
    }
    return true;
}

void ReportEarlyEnd(const TDemoDetailsPresenter& presenter, const std::string& file) {
    if (presenter.DemoFile() && !presenter.DemoFile()->FailureText.empty())
        PrintError(file + ": reading ended early: " + presenter.DemoFile()->FailureText);
}

} // namespace orvalin::cli
