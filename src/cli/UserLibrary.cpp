#include "cli/UserLibrary.h"

#include "cli/Command.h"
#include "library/LibraryPath.h"

#include <filesystem>

namespace orvalin::cli {

std::string UserLibraryPath() { return DefaultLibraryPath(TUserEnvironment::FromProcess()); }

std::unique_ptr<TLibrary> OpenUserLibrary() {
    try {
        auto library = std::make_unique<TLibrary>(UserLibraryPath());
        if (!library->Notice().empty())
            PrintError(library->Notice());
        return library;
    } catch (const ELibraryError& e) {
        PrintError(e.what());
        return nullptr;
    }
}

void RememberReading(const TDemoReading& reading, TDecodingMode decoding, const std::string& file,
                     const std::optional<TDemoFileStamp>& stamp) {
    // A stopped reading (a partial one) or one that decoded only part of the
    // messages (no chat, no scores) says too little to keep.
    if (!stamp || !TLibrary::Available() || decoding != TDecodingMode::Full || !reading.Facts().Completed)
        return;
    std::unique_ptr<TLibrary> library = OpenUserLibrary();
    if (!library)
        return;
    TDemoSummary summary = SummarizeReading(reading);
    summary.Path = std::filesystem::absolute(file).lexically_normal().string();
    summary.Stamp = *stamp;
    try {
        library->Store(summary);
    } catch (const ELibraryError& e) {
        PrintError(e.what());
    }
}

} // namespace orvalin::cli
