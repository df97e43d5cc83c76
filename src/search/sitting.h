// Bughouse: whether the engine sits instead of playing, from the score of
// its think, and whether a sit can still be won on the four clocks.
#pragma once

#include <cstdint>

// Lost whatever it plays, it waits for pieces (or resigns when the partner
// is lost too); when every move gives away a piece the partner said mates
// it, it waits for the partner to say go. The partner is told once per sit: a sit taken up
// again after a change of holdings is not announced again. When the request
// refuses a sit (the clocks say it cannot be won, or it is over for this
// turn) the engine plays on instead. Writes the outcome's order to sit and
// OwnSit, and tells the partner.
bool sits_instead_of_moving(int32_t score);

// The four clocks of a bughouse game as the engine knows them at one
// moment, in centiseconds, CLOCK_UNKNOWN where nothing has been told.
constexpr int32_t CLOCK_UNKNOWN = -1;
struct SitClocks {
    int32_t own;          // the engine's
    int32_t opponent;     // its opponent's on this board
    int32_t partner;      // the partner's, on the other board
    int32_t partner_opp;  // the partner's opponent's
    // How long the partner's opponent has been on move: 0 while the
    // partner is, CLOCK_UNKNOWN without the partner's readings.
    int32_t partner_opp_waits;
};

// The margins of the sitting rule, in centiseconds: once the starver has
// held back for `patience`, a sit ends when the sitter's clock is no more
// than `margin` above the starver's, and never goes below `floor`; while
// the other board is still moving, or without its clocks, it lasts down to
// `reserve`, as far as the engine's own clock alone allows.
struct SitLimits {
    int32_t margin;
    int32_t floor;
    int32_t reserve;
    int32_t patience;
};

// From the starting time of the game: a margin of a thirtieth (2 s at 60 s),
// at least 1 s; a floor of 1 s; the reserve a tenth, 2 to 10 s; a patience
// of a twentieth (3 s at 60 s), at least 2 s.
SitLimits sit_limits(int32_t start_cs);

// A sit on the engine's move can be won while its clock stays above the
// clock of the one who starves it, the partner's opponent, once he holds
// back too: both run while both sit, and the first to reach its flag must
// move or lose. While he still moves, the other board may yet give up the
// piece. A sit while the partner itself sits waits for pieces that cannot
// come.
bool engine_sit_holds(const SitClocks& c, const SitLimits& l, bool partner_sits);

// The same rule for the partner sitting on its move while the engine's
// opponent, lost unless a piece comes, starves: worth asking for while the
// partner's clock is above the engine's opponent's.
bool partner_sit_holds(const SitClocks& c, const SitLimits& l);
