#include "search/tt.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "board/position.h"
#include "search/request.h"

TranspositionTables tt = {};
// Set on the helper threads; read only here, where the thread-local lives.
thread_local int32_t tt_uncounted = 0;

void tt_counts_off() { tt_uncounted = 1; }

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

// Every field is read and written whole (relaxed atomics, plain moves on
// the machine); the entry as a whole is guarded by the key check.
template <typename T>
inline T load_field(T& field) {
    return std::atomic_ref<T>(field).load(std::memory_order_relaxed);
}

template <typename T>
inline void store_field(T& field, T value) {
    std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}

inline void count_event(int32_t& counter) {
    if (!tt_uncounted) ++counter;
}

// The other fields folded into one word; the key field holds key ^ check.
inline uint32_t entry_check(int8_t depth, uint8_t best, uint32_t flags, uint32_t hold_key, int32_t score) {
    const uint32_t small = static_cast<uint8_t>(depth) | (uint32_t{best} << 8) | (flags << 16);
    return small ^ hold_key ^ (static_cast<uint32_t>(score) * 0x9E3779B1u);
}

// A copy of the entry read field by field, its key with the check taken off.
inline TTEntry read_entry(TTEntry& e) {
    TTEntry r{load_field(e.depth), load_field(e.best),     load_field(e.flags),
              load_field(e.key),   load_field(e.hold_key), load_field(e.score)};
    r.key ^= entry_check(r.depth, r.best, r.flags, r.hold_key, r.score);
    return r;
}

inline QHashEntry read_entry(QHashEntry& e) {
    QHashEntry r{load_field(e.best), load_field(e.flags), load_field(e.key), load_field(e.hold_key),
                 load_field(e.score)};
    r.key ^= entry_check(0, r.best, r.flags, r.hold_key, r.score);
    return r;
}

inline void write_entry(TTEntry& e, const TTEntry& v) {
    store_field(e.flags, v.flags);
    store_field(e.score, v.score);
    store_field(e.key, v.key ^ entry_check(v.depth, v.best, v.flags, v.hold_key, v.score));
    store_field(e.hold_key, v.hold_key);
    store_field(e.depth, v.depth);
    store_field(e.best, v.best);
}

inline void write_entry(QHashEntry& e, const QHashEntry& v) {
    store_field(e.flags, v.flags);
    store_field(e.score, v.score);
    store_field(e.key, v.key ^ entry_check(0, v.best, v.flags, v.hold_key, v.score));
    store_field(e.hold_key, v.hold_key);
    store_field(e.best, v.best);
}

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
    count_event(tt.stores);
    const uint32_t slot = slot_of_position(pos);
    const int8_t d = depth_field(depth);
    // Background searches must not push the current think's results out.
    TTEntry& e = (load_field(tt.depth_preferred[slot].depth) > d || search_request.pondering)
                     ? tt.always_replace[slot]
                     : tt.depth_preferred[slot];
    const uint32_t flags = side_bit(pos) | (threat ? THREAT_BIT : 0u) |
                           (static_cast<uint32_t>(bound_of(score, alpha, beta)) << TT_BOUND_SHIFT);
    write_entry(e, {d, static_cast<uint8_t>(best), flags, pos.hash, pos.hold_hash, score_to_table(pos, score)});
}

int32_t tt_probe(const Position& pos, int32_t depth, int32_t* score, int32_t* best, int32_t* threat) {
    count_event(tt.probes);
    const uint32_t slot = slot_of_position(pos);
    TTEntry e = read_entry(tt.depth_preferred[slot]);
    if (!matches(pos, e.key, e.hold_key, e.flags)) {
        e = read_entry(tt.always_replace[slot]);
        if (!matches(pos, e.key, e.hold_key, e.flags)) return TT_MISS;
    }
    count_event(tt.hits);
    *best = e.best;
    const int32_t entry_threat = (e.flags & THREAT_BIT) ? 1 : 0;
    *threat = entry_threat;
    if (e.depth < depth + entry_threat) return TT_SHALLOW;
    *score = score_from_table(pos, e.score);
    return static_cast<int32_t>((e.flags >> TT_BOUND_SHIFT) & 3u);
}

void qhash_store(const Position& pos, int32_t score, int32_t alpha, int32_t beta, int32_t best) {
    count_event(tt.stores);
    const uint32_t flags = side_bit(pos) | (static_cast<uint32_t>(bound_of(score, alpha, beta)) << QHASH_BOUND_SHIFT);
    write_entry(tt.quiescent[slot_of_position(pos)],
                {static_cast<uint8_t>(best), flags, pos.hash, pos.hold_hash, score_to_table(pos, score)});
}

int32_t qhash_probe(const Position& pos, int32_t* score, int32_t* best) {
    count_event(tt.probes);
    const QHashEntry e = read_entry(tt.quiescent[slot_of_position(pos)]);
    if (!matches(pos, e.key, e.hold_key, e.flags)) return TT_MISS;
    count_event(tt.hits);
    *best = e.best;
    *score = score_from_table(pos, e.score);
    return static_cast<int32_t>((e.flags >> QHASH_BOUND_SHIFT) & 3u);
}

void tt_store_learned(const LearnedPosition& p) {
    if (!tt.always_replace || tt.size <= 0) return;
    write_entry(tt.always_replace[p.hash % static_cast<uint32_t>(tt.size)],
                {p.depth, p.best, (static_cast<uint32_t>(TT_EXACT) << 2) | p.black, p.hash, p.hold_hash, p.score});
}

uint32_t tt_entry_key(const TTEntry& e) { return e.key ^ entry_check(e.depth, e.best, e.flags, e.hold_key, e.score); }

uint32_t qhash_entry_key(const QHashEntry& e) { return e.key ^ entry_check(0, e.best, e.flags, e.hold_key, e.score); }
