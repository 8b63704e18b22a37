#pragma once
// The engine messages a network protocol has, where they differ from those of
// protocol 48. Both decodings choose their dispatch table by it.

#include <cstddef>
#include <cstdint>
#include <span>

namespace orvalin {

enum class TMessageSet : uint8_t {
    Current,    // protocols 44 to 48
    Protocol43, // updateuserinfo without its key hash; bit parts read from the top bit
    Early,      // 42 and below: the first releases' ids, no delta scheme (sized where known)
};

TMessageSet MessageSetFor(uint32_t protocol);

// The rows of a dispatch table (plain or full) that a message set has of its own.
template <class TRow>
struct TMessageSetTable {
    TMessageSet Set;
    std::span<const TRow> Rows;
    bool ThenCurrent; // ids without a row here are looked up in the current table
};

// The row of id for set: its own table's row, else (where that table says so,
// and for a set without a table) findCurrent(id).
template <class TRow, size_t Count, class TFindCurrent>
const TRow* FindMessageSetRow(const TMessageSetTable<TRow> (&tables)[Count], uint8_t id,
                              TMessageSet set, TFindCurrent findCurrent) {
    for (const TMessageSetTable<TRow>& table : tables) {
        if (table.Set != set)
            continue;
        for (const TRow& row : table.Rows)
            if (row.Id == id)
                return &row;
        return table.ThenCurrent ? findCurrent(id) : nullptr;
    }
    return findCurrent(id);
}

} // namespace orvalin
