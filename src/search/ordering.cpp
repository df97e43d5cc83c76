#include "search/ordering.h"

#include <cstring>

#include "board/rules.h"

namespace {

// Rows are given per piece kind; both colours of a kind share the entry.
struct PieceRow {
    int32_t frame, pawn, knight, king, rook, queen, bishop, empty;
};

using CodeTable = int32_t[PC_EMPTY + 1];

struct CaptureTables {
    CodeTable victim;
    CodeTable attacker;
};

constexpr CaptureTables make_tables(PieceRow v, PieceRow a) {
    CaptureTables t{};
    const int32_t vk[6] = {v.pawn, v.knight, v.king, v.rook, v.queen, v.bishop};
    const int32_t ak[6] = {a.pawn, a.knight, a.king, a.rook, a.queen, a.bishop};
    t.victim[PC_FRAME] = v.frame;
    t.attacker[PC_FRAME] = a.frame;
    for (int k = 0; k < 6; ++k) {
        t.victim[2 * k + 1] = t.victim[2 * k + 2] = vk[k];
        t.attacker[2 * k + 1] = t.attacker[2 * k + 2] = ak[k];
    }
    t.victim[PC_EMPTY] = v.empty;
    t.attacker[PC_EMPTY] = a.empty;
    return t;
}

// clang-format off
//                                       frame   P    N      K    R    Q    B  empty
constexpr CaptureTables normal_tables = make_tables({0, 100, 310, 50000, 500, 900, 325, 0},
                                                    {0, 1, 2, 6, 4, 5, 3, 0});
constexpr CaptureTables suicide_tables = make_tables({0, 50, 250, 1000, 250, 150, 200, 0},
                                                     {0, 1, 4, 5, 4, 2, 3, 0});
constexpr CaptureTables house_tables = make_tables({0, 100, 210, 50000, 250, 450, 230, 0},
                                                   {0, 1, 2, 6, 4, 5, 3, 0});
// clang-format on

const CaptureTables& tables_for_variant() {
    switch (rules().capture_order) {
        case CAPTURE_ORDER_NORMAL: return normal_tables;
        case CAPTURE_ORDER_SUICIDE: return suicide_tables;
        default: return house_tables;
    }
}

int32_t killer_bonus(const Searcher& s, const Move& m, int32_t ply) {
    if (same_ordering_move(m, s.killer1[ply])) return KILLER1_BONUS;
    if (same_ordering_move(m, s.killer2[ply])) return KILLER2_BONUS;
    if (same_ordering_move(m, s.killer3[ply])) return KILLER3_BONUS;
    return 0;
}

// The counters only ever grow within a think; the shift by the iteration
// keeps deep iterations from drowning the killers.
int32_t history_bonus(const Searcher& s, const Move& m) {
    const uint32_t shift = static_cast<uint32_t>(s.iteration_depth) % 32u;
    return static_cast<int32_t>(s.history[m.from][m.target] >> shift);
}

void swap_killers(Move& a, int32_t& ac, Move& b, int32_t& bc) {
    const Move m = a;
    a = b;
    b = m;
    const int32_t c = ac;
    ac = bc;
    bc = c;
}

}  // namespace

int32_t capture_score(const Position& pos, const Move& m) {
    if (m.captured == PC_EMPTY) return 0;
    const CaptureTables& t = tables_for_variant();
    return t.victim[m.captured] - t.attacker[pos.board[m.from]] + 50000;
}

void order_moves(Searcher& s, const Move* moves, int32_t* scores, int32_t count, int32_t best) {
    Position& pos = s.pos;
    const int32_t ply = pos.ply;
    if (s.follow_pv) {
        s.follow_pv = 0;
        const Move& pv_move = s.pv_table[1][ply];
        for (int32_t i = 0; i < count; ++i) {
            const int32_t cs = capture_score(pos, moves[i]);
            if (same_ordering_move(moves[i], pv_move)) {
                scores[i] = cs + ORDER_FIRST_BONUS;
                s.follow_pv = 1;
            } else if (best != -1 && i == best) {
                scores[i] = cs + ORDER_FIRST_BONUS;
            } else {
                scores[i] = cs + history_bonus(s, moves[i]) + killer_bonus(s, moves[i], ply);
            }
        }
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        int32_t score = capture_score(pos, moves[i]);
        if (best != -1 && i == best) score += ORDER_FIRST_BONUS;
        scores[i] = score + history_bonus(s, moves[i]) + killer_bonus(s, moves[i], ply);
    }
}

int32_t pick_next(int32_t* scores, int32_t count) {
    int32_t best = -1, top = -1;
    for (int32_t i = 0; i < count; ++i) {
        if (scores[i] > top) {
            top = scores[i];
            best = i;
        }
    }
    if (best >= 0) scores[best] = -1;
    return best;
}

void add_history(Searcher& s, const Move& m, int32_t depth) {
    s.history[m.from][m.target] += static_cast<uint32_t>(depth * depth);
}

void add_killer(Searcher& s, const Move& m, int32_t ply) {
    if (same_ordering_move(m, s.killer1[ply])) {
        ++s.killer1_count[ply];
    } else if (same_ordering_move(m, s.killer2[ply])) {
        if (++s.killer2_count[ply] > s.killer1_count[ply])
            swap_killers(s.killer1[ply], s.killer1_count[ply], s.killer2[ply], s.killer2_count[ply]);
    } else if (same_ordering_move(m, s.killer3[ply])) {
        if (++s.killer3_count[ply] > s.killer2_count[ply])
            swap_killers(s.killer2[ply], s.killer2_count[ply], s.killer3[ply], s.killer3_count[ply]);
    } else {
        s.killer3[ply] = m;
        s.killer3_count[ply] = 1;
    }
}

void clear_ordering_tables(Searcher& s) {
    for (auto& row : s.pv_table)
        for (Move& m : row) m = zero_move;
    for (int p = 0; p < MAX_PLY; ++p) s.killer1[p] = s.killer2[p] = s.killer3[p] = zero_move;
    clear_killer_counts(s);
    std::memset(s.history, 0, sizeof s.history);
}

void clear_killer_counts(Searcher& s) {
    for (int p = 0; p < MAX_PLY; ++p) s.killer1_count[p] = s.killer2_count[p] = s.killer3_count[p] = 0;
}
