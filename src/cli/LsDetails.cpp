#include "cli/LsDetails.h"

namespace orvalin::cli {

namespace {

TReadDemoRowDetails& Installed() {
    static TReadDemoRowDetails read = nullptr;
    return read;
}

} // namespace

TDemoRowDetailsRegistration::TDemoRowDetailsRegistration(TReadDemoRowDetails read) { Installed() = read; }

TReadDemoRowDetails DemoRowDetailsReader() { return Installed(); }

} // namespace orvalin::cli
