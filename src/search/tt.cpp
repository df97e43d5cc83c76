#include "search/tt.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "board/position.h"
#include "search/request.h"

TranspositionTables tt = {};

bool tt_allocate(int32_t entries) {
    tt_release();
    const size_t n = static_cast<size_t>(entries);
    tt.depth_preferred = static_cast<TTEntry*>(std::calloc(n, sizeof(TTEntry)));
    tt.always_replace = static_cast<TTEntry*>(std::calloc(n, sizeof(TTEntry)));
    tt.quiescent = static_cast<QHashEntry*>(std::calloc(n, sizeof(QHashEntry)));
    if (!tt.depth_preferred || !tt.always_replace || !tt.quiescent) {
        tt_release();
        return false;
    }
    tt.size = entries;
    return true;
}

void tt_release() {
    std::free(tt.depth_preferred);
    std::free(tt.always_replace);
    std::free(tt.quiescent);
    tt.depth_preferred = tt.always_replace = nullptr;
    tt.quiescent = nullptr;
    tt.size = 0;
}

void tt_clear_depth_preferred() {
    if (tt.size <= 0) return;
    std::memset(tt.depth_preferred, 0, static_cast<size_t>(tt.size) * sizeof(TTEntry));
}

void tt_clear() {
    if (tt.size <= 0) return;
    tt_clear_depth_preferred();
    std::memset(tt.always_replace, 0, static_cast<size_t>(tt.size) * sizeof(TTEntry));
}

namespace {

constexpr uint32_t SIDE_BIT = 1;
constexpr uint32_t THREAT_BIT = 2;
constexpr int TT_BOUND_SHIFT = 2;
constexpr int QHASH_BOUND_SHIFT = 1;

inline uint32_t slot_of_position(const Position& pos) { return pos.hash % static_cast<uint32_t>(tt.size); }

inline uint32_t side_bit(const Position& pos) { return pos.white_to_move ? 0u : SIDE_BIT; }

inline bool matches(const Position& pos, uint32_t key, uint32_t hold_key, uint32_t flags) {
    return key == pos.hash && hold_key == pos.hold_hash && (flags & SIDE_BIT) == side_bit(pos);
}

inline int32_t bound_of(int32_t score, int32_t alpha, int32_t beta) {
    if (score <= alpha) return TT_UPPER;
    if (score >= beta) return TT_LOWER;
    return TT_EXACT;
}

// Mates are kept as distances from the storing node so that another ply can
// read them back as distances from itself.
inline int32_t score_to_table(const Position& pos, int32_t score) {
    if (score > MATE_BOUND) return score + pos.ply;
    if (score < -MATE_BOUND) return score - pos.ply;
    return score;
}

inline int32_t score_from_table(const Position& pos, int32_t stored) {
    if (stored > MATE_BOUND) return stored - pos.ply;
    if (stored < -MATE_BOUND) return stored + pos.ply;
    return stored;
}

// Extensions can push the remaining depth past what 8 bits hold. Clamping
// keeps the entry honest: a clamped entry claims less depth than it had, so
// it can only ever be too shallow, never wrongly deep.
inline int8_t depth_field(int32_t depth) {
    if (depth > INT8_MAX) return INT8_MAX;
    if (depth < INT8_MIN) return INT8_MIN;
    return static_cast<int8_t>(depth);
}

}  // namespace

void tt_store(const Position& pos, int32_t score, int32_t alpha, int32_t beta, int32_t best, int32_t threat,
              int32_t depth) {
    ++tt.stores;
    const uint32_t slot = slot_of_position(pos);
    const int8_t d = depth_field(depth);
    // Background searches must not push the current think's results out.
    TTEntry& e = (tt.depth_preferred[slot].depth > d || search_request.pondering) ? tt.always_replace[slot]
                                                                                  : tt.depth_preferred[slot];
    e.flags = side_bit(pos) | (threat ? THREAT_BIT : 0u) |
              (static_cast<uint32_t>(bound_of(score, alpha, beta)) << TT_BOUND_SHIFT);
    e.score = score_to_table(pos, score);
    e.key = pos.hash;
    e.hold_key = pos.hold_hash;
    e.depth = d;
    e.best = static_cast<uint8_t>(best);
}

int32_t tt_probe(const Position& pos, int32_t depth, int32_t* score, int32_t* best, int32_t* threat) {
    ++tt.probes;
    const uint32_t slot = slot_of_position(pos);
    const TTEntry* e = &tt.depth_preferred[slot];
    if (!matches(pos, e->key, e->hold_key, e->flags)) {
        e = &tt.always_replace[slot];
        if (!matches(pos, e->key, e->hold_key, e->flags)) return TT_MISS;
    }
    ++tt.hits;
    *best = e->best;
    const int32_t entry_threat = (e->flags & THREAT_BIT) ? 1 : 0;
    *threat = entry_threat;
    if (e->depth < depth + entry_threat) return TT_SHALLOW;
    *score = score_from_table(pos, e->score);
    return static_cast<int32_t>((e->flags >> TT_BOUND_SHIFT) & 3u);
}

void qhash_store(const Position& pos, int32_t score, int32_t alpha, int32_t beta, int32_t best) {
    ++tt.stores;
    QHashEntry& e = tt.quiescent[slot_of_position(pos)];
    e.flags = side_bit(pos) | (static_cast<uint32_t>(bound_of(score, alpha, beta)) << QHASH_BOUND_SHIFT);
    e.score = score_to_table(pos, score);
    e.key = pos.hash;
    e.hold_key = pos.hold_hash;
    e.best = static_cast<uint8_t>(best);
}

int32_t qhash_probe(const Position& pos, int32_t* score, int32_t* best) {
    ++tt.probes;
    const QHashEntry& e = tt.quiescent[slot_of_position(pos)];
    if (!matches(pos, e.key, e.hold_key, e.flags)) return TT_MISS;
    ++tt.hits;
    *best = e.best;
    *score = score_from_table(pos, e.score);
    return static_cast<int32_t>((e.flags >> QHASH_BOUND_SHIFT) & 3u);
}

void tt_store_learned(const LearnedPosition& p) {
    if (!tt.always_replace || tt.size <= 0) return;
    TTEntry& e = tt.always_replace[p.hash % static_cast<uint32_t>(tt.size)];
    e.depth = p.depth;
    e.best = p.best;
    e.flags = (static_cast<uint32_t>(TT_EXACT) << 2) | p.black;
    e.key = p.hash;
    e.hold_key = p.hold_hash;
    e.score = p.score;
}
