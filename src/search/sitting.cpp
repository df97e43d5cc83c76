#include "search/sitting.h"

#include "board/position.h"
#include "search/request.h"
#include "search/tt.h"

namespace {

// Being mated whatever is played, and the band of a partner-declared mating
// piece (hand value 50000) given to the opponent.
constexpr int32_t MATED_WHATEVER = -999996;
constexpr int32_t MATING_PIECE_LOW = -60000, MATING_PIECE_HIGH = -40000;

}  // namespace

bool sits_instead_of_moving(int32_t score) {
    if (score < MATED_WHATEVER) {
        if (score > -MATE_SCORE && search_request.partner_dead) {
            search_outcome.partner_sit = 1;
            search_print("tellics kibitz Both players dead...resigning...\n");
            search_print("tellics resign\n");
            return true;
        }
        if (search_request.sit_refused) return false;
        search_outcome.partner_sit = 1;
        if (score > -MATE_SCORE && search_outcome.own_sit != SIT_LOST)
            search_print("tellics ptell I'll have to sit...(dead)\n");
        search_outcome.own_sit = SIT_LOST;
        return true;
    }
    if (score > MATING_PIECE_LOW && score < MATING_PIECE_HIGH && !search_request.partner_dead &&
        !search_request.sit_refused) {
        search_outcome.partner_sit = 1;
        if (search_outcome.own_sit != SIT_MATING_PIECE)
            search_print("tellics ptell I'll have to sit...(lose piece that mates you)\n");
        search_outcome.own_sit = SIT_MATING_PIECE;
        return true;
    }
    search_outcome.own_sit = SIT_NONE;
    return false;
}
