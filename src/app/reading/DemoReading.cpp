#include "app/reading/DemoReading.h"

#include <filesystem>
#include <system_error>

namespace orvalin {

TDemoListRow DemoRowOfFile(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    TDemoFileEntry file;
    file.Name = std::filesystem::path(path).filename().string();
    file.Path = path;
    file.Size = error ? -1 : static_cast<int64_t>(size);
    TDemoListRow row = MakeDemoListRow(file, ",");
    return row;
}

void ReadSelectedDemo(TDemoDetailsPresenter& presenter, const TDemoListRow& row) {
    presenter.SetSelectedRow(TSelectedDemoRow{row, 0});
    // The presenter opens only files that exist; anything else cannot be opened.
    if (!presenter.ListView1Change(row, TItemChange::State) &&
        !(presenter.DemoFile() && presenter.DemoFile()->FileName == row.Path))
        throw EDemoOpenError("Cannot open file " + row.Path);
}

TDemoSummary ReadDemoSummary(const TDemoListRow& row, TDecodingMode decoding) {
    // The file's identity is taken before the reading, so a file written
    // meanwhile has a newer time than its entry and is read again.
    const TDemoFileStamp stamp = ReadDemoFileStamp(row.Path).value_or(TDemoFileStamp{-1, 0});
    TDetailsViewModel model;
    TDemoDetailsPresenter presenter(model, TReadMode::Inline);
    presenter.Decoding = decoding;
    ReadSelectedDemo(presenter, row);
    TDemoSummary summary = SummarizeReading(presenter);
    summary.Stamp = stamp;
    return summary;
}

} // namespace orvalin
