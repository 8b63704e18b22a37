#pragma once
// Reads one demo with the details presenter, as the window does when the
// demo's row is selected: the row's name cell is the file name, its size cell
// the list's size text. Shared by `info`, `ls --details` and the library.

#include "app/details/DemoDetailsPresenter.h"
#include "app/folder/DemoList.h"
#include "app/reading/DemoSummary.h"

#include <string>

namespace orvalin {

// The demo list row of a file, as the folder scan would make it.
TDemoListRow DemoRowOfFile(const std::string& path);

// Selects the row and reads its demo to the end (the presenter must read
// inline). Throws EDemoOpenError when the file cannot be opened.
void ReadSelectedDemo(TDemoDetailsPresenter& presenter, const TDemoListRow& row);

// Reads the row's demo to the end on the calling thread with its own
// presenter (so several demos are read at once on several threads) and tells
// what the reading found. Throws EDemoOpenError when the file cannot be opened.
TDemoSummary ReadDemoSummary(const TDemoListRow& row, TDecodingMode decoding);

} // namespace orvalin
