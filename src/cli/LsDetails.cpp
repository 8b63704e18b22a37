/*
 * Keeps the installed details readings, plain and full, in two function-local statics; the
 * TDemoRowDetailsRegistration constructors set them and DemoRowDetailsReader reads them back.
 * Because the statics are local to functions, a registration object in another file may run before
 * this file's own statics are initialized.
 */
#include "cli/LsDetails.h"

namespace orvalin::cli {

namespace {

TReadDemoRowDetails& Installed() {
    static TReadDemoRowDetails read = nullptr;
    return read;
}

TReadDemoRowDetails& InstalledFull() {
    static TReadDemoRowDetails read = nullptr;
    return read;
}

} // namespace

TDemoRowDetailsRegistration::TDemoRowDetailsRegistration(TReadDemoRowDetails read) { Installed() = read; }

TDemoRowDetailsRegistration::TDemoRowDetailsRegistration(TReadDemoRowDetails read,
                                                         TReadDemoRowDetails readFull) {
    Installed() = read;
    // Set only by the two-argument constructor; a one-argument registration leaves the full
    // reading as it was, null if never set.
    InstalledFull() = readFull;
}

TReadDemoRowDetails DemoRowDetailsReader() { return Installed(); }

TReadDemoRowDetails DemoRowDetailsReader(TDecodingMode decoding) {
    // Any mode other than Full gets the plain reading.
    return decoding == TDecodingMode::Full ? InstalledFull() : Installed();
}

} // namespace orvalin::cli
