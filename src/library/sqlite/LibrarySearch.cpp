// A search of the library: the demos whose words (players, SteamIDs, map,
// server, chat) match every term, from one full-text index, and of those only
// the rows that are shown.

#include "library/sqlite/Database.h"
#include "library/sqlite/SearchExpression.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace orvalin {
namespace {

// The ids of the demos the full-text query matches, in ascending order.
std::vector<int64_t> MatchingIds(SQLite::Database& db, const std::string& match) {
    SQLite::Statement query(db, "SELECT rowid FROM demo_words WHERE demo_words MATCH ?");
    query.bind(1, match);
    std::vector<int64_t> ids;
    while (query.executeStep())
        ids.push_back(query.getColumn(0).getInt64());
    if (!std::is_sorted(ids.begin(), ids.end()))
        std::sort(ids.begin(), ids.end());
    return ids;
}

// The first limit of the ids in the order of their paths. A few ids have
// their paths looked up; many are met in a walk of the index of paths, which
// stops at the limit (the more ids, the sooner).
std::vector<int64_t> FirstByPath(SQLite::Database& db, const std::vector<int64_t>& ids, size_t limit) {
    std::vector<int64_t> first;
    if (ids.size() / 4 <= limit) {
        SQLite::Statement lookup(db, "SELECT path FROM demos WHERE id = ?");
        std::vector<std::pair<std::string, int64_t>> paths;
        paths.reserve(ids.size());
        for (const int64_t id : ids) {
            lookup.reset();
            lookup.bind(1, id);
            if (lookup.executeStep())
                paths.emplace_back(lookup.getColumn(0).getString(), id);
        }
        const size_t kept = std::min(limit, paths.size());
        std::partial_sort(paths.begin(), paths.begin() + static_cast<std::ptrdiff_t>(kept), paths.end());
        for (size_t i = 0; i < kept; ++i)
            first.push_back(paths[i].second);
        return first;
    }
    SQLite::Statement scan(db, "SELECT id FROM demos ORDER BY path");
    while (first.size() < limit && scan.executeStep()) {
        const int64_t id = scan.getColumn(0).getInt64();
        if (std::binary_search(ids.begin(), ids.end(), id))
            first.push_back(id);
    }
    return first;
}

// The demos of the ids, ordered by path.
std::vector<TLibraryDemo> ReadDemos(SQLite::Database& db, const std::vector<int64_t>& ids) {
    SQLite::Statement row(db, std::string("SELECT ") + kLibraryDemoColumns + " FROM demos WHERE id = ?");
    std::vector<TLibraryDemo> demos;
    demos.reserve(ids.size());
    for (const int64_t id : ids) {
        row.reset();
        row.bind(1, id);
        if (row.executeStep())
            demos.push_back(ReadLibraryDemo(row));
    }
    std::sort(demos.begin(), demos.end(),
              [](const TLibraryDemo& a, const TLibraryDemo& b) { return a.Path < b.Path; });
    return demos;
}

} // namespace

std::vector<TLibraryDemo> TLibrary::Search(const TLibraryQuery& query) {
    return Search(query, std::numeric_limits<size_t>::max()).Demos;
}

TLibraryMatches TLibrary::Search(const TLibraryQuery& query, size_t limit) {
    if (query.Terms.empty())
        return {};
    return Guarded(*this, "search", [&] {
        SQLite::Database& db = Database->Connection;
        TLibraryMatches matches;
        // One snapshot: the ids, the paths and the rows agree while another program writes.
        SQLite::Transaction snapshot(db, SQLite::TransactionBehavior::DEFERRED);
        const std::optional<std::string> match = SearchExpression(db, query);
        if (!match)
            return matches;
        std::vector<int64_t> ids = MatchingIds(db, *match);
        matches.Total = ids.size();
        if (ids.size() > limit)
            ids = FirstByPath(db, ids, limit);
        matches.Demos = ReadDemos(db, ids);
        snapshot.commit();
        return matches;
    });
}

} // namespace orvalin
