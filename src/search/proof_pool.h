// The proof search's node pool: its allocation, growth and release, and
// its size from the time a search has, the rate this machine fills it at
// and the memory budget.
#pragma once

#include <cstddef>
#include <cstdint>

#include "search/proof.h"

constexpr int64_t PN_BUILT_IN_FILL_RATE = 200000;

// How large a pool the proof search takes, and how.
struct ProofPoolSizing {
    // Nodes the proof tree may hold. Written by the configuration reader.
    int32_t node_limit;
    // Pool bytes the proof search fills per centisecond on this machine: a
    // built-in estimate at first, then what the searches measure.
    int64_t fill_rate;
    // Pool nodes the next proof_search allocates, used once; 0 takes the
    // configured limit, so that searches with a fixed pool (benchmarks,
    // tests) stay the same whatever the clock or the machine.
    int64_t pool_request;
    // The pool's allocator (calloc) and the one that grows it (realloc);
    // tests put in ones that fail.
    void* (*allocate)(size_t count, size_t size);
    void* (*reallocate)(void* pool, size_t size);
};

extern ProofPoolSizing pn_sizing;

constexpr int64_t PN_NODE_WORDS = PN_NODE_BYTES / 4;
// The root sits in front of the charged bytes, so that it too is reached by
// a pool offset; it is not counted in pool_used.
constexpr PNRef PN_ROOT = 0;
constexpr int64_t PN_ROOT_WORDS = PN_NODE_WORDS;
// References are 32-bit word offsets; a larger pool could not be addressed.
constexpr int64_t PN_MAX_NODE_LIMIT = (int64_t{0xFFFFFFFF} - PN_ROOT_WORDS) / PN_NODE_WORDS;

// The node capacity the proof search uses: the configured node limit,
// raised (with a message) when the margin would leave it no room.
int32_t pn_node_capacity();

// Pool nodes for a search of time_cs at fill_rate bytes a centisecond, with
// room to spare; at most budget_bytes of nodes, never fewer than
// floor_nodes.
int64_t pn_pool_nodes(int32_t time_cs, int64_t fill_rate, int64_t budget_bytes, int64_t floor_nodes);
// The same with this run's figures: the measured fill rate, the memory
// budget less the hash tables, and the configured node limit as the floor.
int64_t pn_pool_nodes_for_time(int32_t time_cs);

// Reference to bytes more of the pool, taken at its end.
PNRef pool_take(int64_t bytes);
// Bytes of a pool of the given nodes, the root in front.
size_t pool_bytes(int64_t nodes);
// The pool with the root in front, zero-filled, of the given nodes or, when
// the system refuses, fewer; the nodes granted, 0 for none.
int64_t allocate_pool(int64_t nodes);
void release_pool();
// The fill rate brought halfway to what the tree grown since started_cs
// measured.
void measure_fill_rate(int32_t started_cs);
// A full pool grown in place for the time left before time_limit; its nodes
// afterwards.
int64_t grow_pool_for_time_left(int64_t nodes, int32_t time_limit);
