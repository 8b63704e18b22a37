#pragma once
// The reading a verb makes of its FILE (info, chat, kills): read inline
// through the presenter, a file that cannot be opened said on stderr, and a
// reading that ended on a failure said there too (the views show no reader
// failure: the read just ends).

#include "app/details/DemoDetailsPresenter.h"

#include <string>

namespace orvalin::cli {

// Reads the file into the presenter; false (the error printed) when it cannot
// be opened.
bool ReadDemoOfCommand(TDemoDetailsPresenter& presenter, const std::string& file);

// Prints "FILE: reading ended early: ..." when the reading ended on a failure;
// what was read before it is printed by the verb all the same.
void ReportEarlyEnd(const TDemoDetailsPresenter& presenter, const std::string& file);

} // namespace orvalin::cli
