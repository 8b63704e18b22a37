/*
 * Builds a list row for a single file and drives the details presenter over it, so the
 * command-line verbs get the cells the window shows. The unnamed part registers a plain reader and
 * a full reader for `ls --details`, and each call makes its own model and presenter.
 */
#include "cli/DetailsReading.h"

#include "cli/LsDetails.h"

#include <filesystem>
#include <system_error>

namespace orvalin::cli {

TDemoListRow DemoRowOfFile(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    TDemoFileEntry file;
    file.Name = std::filesystem::path(path).filename().string();
    file.Path = path;
    // A size that cannot be read becomes -1.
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

namespace {

// The cells of `ls --details`: one presenter and demo file per call, so that
// demos are read on several threads at once.
TDemoRowDetails ReadRowDetailsWith(const TDemoListRow& row, TDecodingMode decoding) {
    TDetailsViewModel model;
    TDemoDetailsPresenter presenter(model, TReadMode::Inline);
    presenter.Decoding = decoding;
    ReadSelectedDemo(presenter, row);
    TDemoRowDetails details;
    // The cells are taken from the model's selected row after the reading, not from the row passed
    // in.
    const TDemoListRow& cells = model.SelectedRow->Row;
    details.Hltv = cells.SubItems[TDemoListRow::Hltv];
    details.Game = cells.SubItems[TDemoListRow::Game];
    details.Server = cells.SubItems[TDemoListRow::Server];
    details.Map = model.General.Map;
    details.Duration = model.General.Duration;
    details.Players = model.Players.size();
    // Only the first error is carried over.
    details.Error = model.Errors.empty() ? std::string() : model.Errors.front();
    return details;
}

TDemoRowDetails ReadRowDetails(const TDemoListRow& row) {
    return ReadRowDetailsWith(row, TDecodingMode::Plain);
}

TDemoRowDetails ReadRowDetailsFull(const TDemoListRow& row) {
    return ReadRowDetailsWith(row, TDecodingMode::Full);
}

// The registration receives both readers: ReadRowDetails with the plain reading, and
// ReadRowDetailsFull with the full one.
const TDemoRowDetailsRegistration kRegistration(ReadRowDetails, ReadRowDetailsFull);

} // namespace

} // namespace orvalin::cli
