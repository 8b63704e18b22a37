/*
 * Writes out the gathered text and flushes it; after any failure, later text is dropped unwritten.
 */
#include "cli/OutputBuffer.h"

namespace orvalin::cli {

void TOutputBuffer::Flush() {
    if (!Text.empty() && Ok) {
        if (std::fwrite(Text.data(), 1, Text.size(), Stream) != Text.size())
            Ok = false;
    }
    Text.clear();
    if (Ok && std::fflush(Stream) != 0)
        Ok = false;
}

} // namespace orvalin::cli
