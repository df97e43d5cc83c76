// Evaluation state shared with the rest of the engine: the game phase and the
// evaluation cache that every evaluator probes first and fills on a miss.
#pragma once

#include <cstdint>

#include "board/position.h"

enum GamePhase : int32_t {
    PHASE_OPENING = 0,
    PHASE_MIDDLEGAME = 1,
    PHASE_ENDGAME = 2,
};

// Phase of the game for the normal-chess evaluator. Written by the phase
// classifier and reset by a new game.
extern int32_t game_phase;

// Static score of the current position from the side to move's point of
// view, by the evaluator of the variant (and, in normal chess, the phase).
int32_t evaluate(Position& pos);

// Sets game_phase from the pieces on the board, once per think.
void classify_game_phase(const Position& pos);

// key is the placement key `hash` alone; score is from White's point of view.
// The entry is read and written as one 8-byte word, so that a thread never
// sees one search's key beside another's score.
struct alignas(8) ECacheEntry {
    uint32_t key;
    int32_t score;
};

static_assert(sizeof(ECacheEntry) == 8, "the cache is sized at 8 bytes an entry");

struct EvalCache {
    // size entries, one per slot, slot = hash % size. Written by
    // ecache_allocate and ecache_release; the evaluators write single
    // entries. The configuration reader writes the size it asks for.
    ECacheEntry* entries;
    int32_t size;
    // One probe per evaluation, one hit per probe that found its key.
    // Written by ecache_probe on the main thread alone; the think routine
    // resets them. A cache line of their own: every thread reads the
    // pointer and the size above at every probe.
    alignas(64) int32_t probes;
    int32_t hits;
};

extern EvalCache ecache;

// Called by each helper thread of the search at its start: its probes of
// the cache go uncounted, so that no counter's cache line travels between
// the cores.
void ecache_counts_off();

// Allocates `entries` zero-filled entries and sets the cache size to match;
// false when memory is short (nothing is allocated then).
bool ecache_allocate(int32_t entries);
void ecache_release();
// Empties every slot.
void ecache_clear();

// Counts a probe of the current position's slot; when the slot holds its key,
// counts a hit, puts the stored White-view score in *white_score and returns 1.
// Holdings are not part of the key: callers add what depends on them.
int32_t ecache_probe(const Position& pos, int32_t* white_score);

// Overwrites the current position's slot with its key and White-view score.
void ecache_store(const Position& pos, int32_t white_score);

// Evaluators score for White and answer for the side to move.
inline int32_t score_for_side_to_move(const Position& pos, int32_t white_score) {
    return pos.white_to_move ? white_score : -white_score;
}
