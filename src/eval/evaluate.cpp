#include "eval/evaluate.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "board/rules.h"
#include "eval/crazyhouse.h"
#include "eval/losers.h"
#include "eval/normal.h"
#include "eval/suicide.h"

int32_t game_phase = 0;

EvalCache ecache = {};

namespace {

// The key is unsigned so that keys above 2^31 still land inside the table.
ECacheEntry& ecache_slot(const Position& pos) { return ecache.entries[pos.hash % static_cast<uint32_t>(ecache.size)]; }

}  // namespace

static_assert(std::atomic_ref<ECacheEntry>::is_always_lock_free, "a cache entry is one machine word");

bool ecache_allocate(int32_t entries) {
    ecache_release();
    // An empty table would leave no slot for any key.
    if (entries <= 0) return false;
    // Zero-filled so that a run never depends on what memory held before;
    // nothing relies on an unwritten slot beyond that.
    ecache.entries = static_cast<ECacheEntry*>(std::calloc(static_cast<size_t>(entries), sizeof(ECacheEntry)));
    if (!ecache.entries) return false;
    ecache.size = entries;
    return true;
}

void ecache_clear() {
    if (ecache.entries) std::memset(ecache.entries, 0, static_cast<size_t>(ecache.size) * sizeof(ECacheEntry));
}

void ecache_release() {
    std::free(ecache.entries);
    ecache.entries = nullptr;
}

// Set on the helper threads; read only here, where the thread-local lives.
thread_local int32_t ecache_uncounted = 0;

void ecache_counts_off() { ecache_uncounted = 1; }

namespace {

inline void count_event(int32_t& counter) {
    if (!ecache_uncounted) ++counter;
}

}  // namespace

int32_t ecache_probe(const Position& pos, int32_t* white_score) {
    count_event(ecache.probes);
    const ECacheEntry entry = std::atomic_ref<ECacheEntry>(ecache_slot(pos)).load(std::memory_order_relaxed);
    if (entry.key != pos.hash) return 0;
    count_event(ecache.hits);
    *white_score = entry.score;
    return 1;
}

void ecache_store(const Position& pos, int32_t white_score) {
    std::atomic_ref<ECacheEntry>(ecache_slot(pos)).store({pos.hash, white_score}, std::memory_order_relaxed);
}

int32_t evaluate(Position& pos) {
    switch (rules().evaluator) {
        case EVALUATOR_NORMAL:
            if (game_phase == PHASE_OPENING) return evaluate_opening(pos);
            if (game_phase == PHASE_ENDGAME) return evaluate_endgame(pos);
            return evaluate_middlegame(pos);
        case EVALUATOR_SUICIDE: return evaluate_suicide(pos);
        case EVALUATOR_LOSERS: return evaluate_losers(pos);
        default: return evaluate_crazyhouse(pos);
    }
}

void classify_game_phase(const Position& pos) {
    int32_t pieces = 0;
    // Captures leave holes in the list, so every slot is looked at.
    for (int slot = 1; slot < PIECE_SLOTS; ++slot) {
        const int32_t code = pos.board[pos.piece_list[slot]];
        if (code != PC_WP && code != PC_BP && code != PC_EMPTY && code != PC_FRAME) ++pieces;
    }
    if (pos.piece_count == 0) {
        game_phase = PHASE_ENDGAME;
    } else if (pieces > 11 && !(pos.white_castled && pos.black_castled) &&
               (pos.white_king == SQ_E1 || pos.black_king == SQ_E8)) {
        game_phase = PHASE_OPENING;
    } else if (pieces >= 7) {
        game_phase = PHASE_MIDDLEGAME;
    } else {
        game_phase = PHASE_ENDGAME;
    }
}
