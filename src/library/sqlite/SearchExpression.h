#pragma once
// The full-text query of a search's terms.

#include "library/SearchQuery.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <optional>
#include <string>

namespace orvalin {

// The FTS5 query that matches every term of the query in the demo_words index
// of db, or none when some term starts no word of the index (nothing matches).
std::optional<std::string> SearchExpression(SQLite::Database& db, const TLibraryQuery& query);

} // namespace orvalin
