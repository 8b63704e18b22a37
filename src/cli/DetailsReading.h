#pragma once
// Reads one demo with the details presenter, as the window does when the
// demo's row is selected: the row's name cell is the file name, its size cell
// the list's size text. Shared by `info` and `ls --details`.

#include "app/DemoDetailsPresenter.h"
#include "app/DemoList.h"

#include <string>

namespace orvalin::cli {

// The demo list row of a file, as the folder scan would make it.
TDemoListRow DemoRowOfFile(const std::string& path);

// Selects the row and reads its demo to the end (the presenter must read
// inline). Throws EDemoOpenError when the file cannot be opened.
void ReadSelectedDemo(TDemoDetailsPresenter& presenter, const TDemoListRow& row);

} // namespace orvalin::cli
