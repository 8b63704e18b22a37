#pragma once
// The replay's background when the game's overview is not at hand: a square
// of the world fitted around the positions seen, with a grid, and the mapping
// between world coordinates and that square.

#include <vector>

namespace orvalin {

class TReplay;

// The smallest rectangle around the world points added to it.
struct TWorldBounds {
    double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
    bool Empty = true;

    // Points beyond a sample's range count at its edge; a point that is not
    // finite does not count.
    void Add(double x, double y);
};

// Where every player was seen and where every kill happened.
TWorldBounds ReplayBounds(const TReplay& replay);

// A point of the unit square as it is drawn: (0, 0) the top left corner,
// (1, 1) the bottom right one; world x grows to the right and world y upwards.
struct TUnitPoint {
    double X = 0, Y = 0;
};

struct TWorldPoint {
    double X = 0, Y = 0;
};

struct TReplayFrame {
    // The square's centre and side in world units.
    double CenterX = 0, CenterY = 0;
    double Side = 8192;
    // World units between grid lines: 256 on a small square, 512 on a large one.
    double GridStep = 512;

    TUnitPoint ToUnit(double worldX, double worldY) const;
    TWorldPoint ToWorld(TUnitPoint unit) const;
    // The world x of each vertical grid line inside the square, left to right,
    // and the world y of each horizontal one, bottom to top; lines lie on
    // multiples of GridStep.
    std::vector<double> GridLinesX() const;
    std::vector<double> GridLinesY() const;
};

// The square around the bounds with a margin of a tenth of their larger side
// on each side, at least 1024 units across; the whole map (-4096..4096) when
// the bounds are empty.
TReplayFrame FitReplayFrame(const TWorldBounds& bounds);

} // namespace orvalin
