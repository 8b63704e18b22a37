#pragma once
// --plain and --full, as every verb that reads demos takes them: full decoding
// unless --plain asks for the plain reading; --full is kept for scripts
// written when the plain reading was the default.

#include "game/MessageDecoding.h"

#include <CLI/CLI.hpp>

namespace orvalin::cli {

struct TDecodingFlags {
    bool Plain = false;
    bool Full = false;

    TDecodingMode Mode() const { return Plain ? TDecodingMode::Plain : TDecodingMode::Full; }
};

// Adds the two flags to the verb; they exclude each other.
void AddDecodingFlags(CLI::App& verb, TDecodingFlags& flags);

} // namespace orvalin::cli
