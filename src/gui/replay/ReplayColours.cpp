/*
 * Gives a team's dot colour from its game text colour, or the spectator colour when that colour is
 * invalid.
 */
#include "gui/replay/ReplayColours.h"

#include "app/replay/ReplayTeams.h"
#include "gui/GameTextColours.h"

namespace orvalin {

QColor ReplayDotColour(const TReplay& replay, uint8_t team) {
    const QColor colour = GameTextColour(ReplayTeamColour(replay, team));
    return colour.isValid() ? colour : GameTextColour(TTextColour::Spectator);
}

} // namespace orvalin
