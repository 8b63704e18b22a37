// The reading behind `ls --details`: the details presenter's reading of one
// demo, installed into LsDetails.

#include "app/reading/DemoSummary.h"
#include "cli/LsDetails.h"

namespace orvalin::cli {

namespace {

// Reads one ReadDemoSummary and copies its list cells (HLTV, Game, Server), server name, map,
// duration, player row count and error text into the row details.
TDemoRowDetails ReadRowDetailsWith(const TDemoListRow& row, TDecodingMode decoding) {
    const TDemoSummary summary = ReadDemoSummary(row.Path, decoding);
    TDemoRowDetails details;
    details.Hltv = summary.Cells[TDemoListRow::Hltv];
    details.Game = summary.Cells[TDemoListRow::Game];
    details.Server = summary.Cells[TDemoListRow::Server];
    details.ServerName = summary.ServerName;
    details.Map = summary.Map;
    details.Duration = summary.Duration;
    details.Players = summary.PlayerRows;
    details.Error = summary.Error;
    return details;
}

TDemoRowDetails ReadRowDetails(const TDemoListRow& row) {
    return ReadRowDetailsWith(row, TDecodingMode::Plain);
}

TDemoRowDetails ReadRowDetailsFull(const TDemoListRow& row) {
    return ReadRowDetailsWith(row, TDecodingMode::Full);
}

// A namespace-scope object, so both readings are installed during static initialization:
// ReadRowDetails for plain decoding, ReadRowDetailsFull for full.
const TDemoRowDetailsRegistration kRegistration(ReadRowDetails, ReadRowDetailsFull);

} // namespace

} // namespace orvalin::cli
