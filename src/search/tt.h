// Transposition tables: two main tables for the full-width search and one
// for the capture search, each of tt_size entries, slot = hash % tt_size.
#pragma once

#include <cstdint>

#include "book/learn.h"

enum TTBound : int32_t {
    TT_SHALLOW = 0,
    TT_UPPER = 1,
    TT_LOWER = 2,
    TT_EXACT = 3,
    TT_MISS = 4,
};

constexpr uint8_t NO_BEST_MOVE = 255;
constexpr int32_t MATE_SCORE = 1000000;
// Scores beyond this are mates, kept in the tables as distances from the node.
constexpr int32_t MATE_BOUND = 999500;

// flags: bit 0 Black to move, bit 1 threat flag, bits 2-3 the bound.
// Threads share the tables and write entries field by field, so a reader
// may meet half of one entry and half of another. key therefore holds the
// position's key XOR a check of the other fields: a mixed entry fails the
// key test instead of handing over another position's score or move.
struct TTEntry {
    int8_t depth;
    uint8_t best;  // low 8 bits of the best move's list index
    uint32_t flags;
    uint32_t key;
    uint32_t hold_key;
    int32_t score;
};

// flags: bit 0 Black to move, bits 1-2 the bound. key is guarded as above.
struct QHashEntry {
    uint8_t best;
    uint32_t flags;
    uint32_t key;
    uint32_t hold_key;
    int32_t score;
};

static_assert(sizeof(TTEntry) == 20, "stored layout is 20 bytes an entry");
static_assert(sizeof(QHashEntry) == 20, "stored layout is 20 bytes an entry");

struct TranspositionTables {
    // Entries per table. Written by the configuration reader, then by the
    // allocation.
    int32_t size;
    // Allocated once at start-up, released at the end of the run.
    TTEntry* depth_preferred;
    TTEntry* always_replace;
    QHashEntry* quiescent;
    // Statistics of all three, counted on the main thread alone; the think
    // routine resets them. A cache line of their own: every thread reads the
    // size and the pointers above at every probe.
    alignas(64) int32_t stores;
    int32_t probes;
    int32_t hits;
};

// Shared by every search.
extern TranspositionTables tt;

// The position key an entry was stored for, with the check taken off; 0
// for an empty slot.
uint32_t tt_entry_key(const TTEntry& e);
uint32_t qhash_entry_key(const QHashEntry& e);

// Allocates the three tables zero-filled; false when memory is short.
// Called by each helper thread of the search at its start: its stores and
// probes go uncounted, so that no counter's cache line travels between the
// cores.
void tt_counts_off();

bool tt_allocate(int32_t entries);
void tt_release();
// Zeroes both main tables.
void tt_clear();
// Zeroes the depth-preferred table alone, before every think's deepening.
void tt_clear_depth_preferred();

// Result of the full-width search at the current position; alpha and beta are
// the window the node was entered with, best a move index or 255, threat 0/1.
void tt_store(const Position& pos, int32_t score, int32_t alpha, int32_t beta, int32_t best, int32_t threat,
              int32_t depth);
// TT_MISS leaves the outputs alone; TT_SHALLOW delivers best and threat only;
// a bound delivers the score too.
int32_t tt_probe(const Position& pos, int32_t depth, int32_t* score, int32_t* best, int32_t* threat);

// A learned root result into the always-replace table, as an exact bound;
// nothing without tables.
void tt_store_learned(const LearnedPosition& p);

// The same for the capture search's table, which has no depth.
void qhash_store(const Position& pos, int32_t score, int32_t alpha, int32_t beta, int32_t best);
int32_t qhash_probe(const Position& pos, int32_t* score, int32_t* best);
