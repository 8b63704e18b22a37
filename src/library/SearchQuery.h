#pragma once
// What a search of the library asks for: the words of the search field, each
// matching player names and SteamIDs, maps, server names and chat text, or
// narrowed to one of them by "player:", "steamid:", "map:", "server:" or
// "chat:". A demo matches when it matches every word.

#include <string>
#include <string_view>
#include <vector>

namespace orvalin {

enum class TSearchField { Any, Player, SteamId, Map, Server, Chat };

struct TSearchTerm {
    TSearchField Field = TSearchField::Any;
    std::string Text; // UTF-8; matches where a word starts ("dust" finds "de_dust2")

    bool operator==(const TSearchTerm&) const = default;
};

struct TLibraryQuery {
    std::vector<TSearchTerm> Terms;
};

// Splits the text at blanks; "double quotes" keep blanks inside one word
// ("player:\"Mr Bean\""). A prefix is known in any letter case; an unknown
// one is part of the word ("STEAM_0:1:42"). Words with no letter or digit
// match nothing anyone could mean and are left out.
TLibraryQuery ParseLibraryQuery(std::string_view text);

} // namespace orvalin
