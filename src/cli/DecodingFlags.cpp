/*
 * Adds the two decoding flags to a verb; Mode() reads only Plain, so --full only stops it being
 * combined with --plain.
 */
#include "cli/DecodingFlags.h"

namespace orvalin::cli {

void AddDecodingFlags(CLI::App& verb, TDecodingFlags& flags) {
    CLI::Option* plain = verb.add_flag(
        "--plain", flags.Plain,
        "Decode only the messages of the plain reading (faster; most chat, kills and scores are missed)");
    verb.add_flag("--full", flags.Full, "Decode every message of each block (the default)")->excludes(plain);
}

} // namespace orvalin::cli
