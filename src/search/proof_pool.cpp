#include "search/proof_pool.h"

#include <cstdlib>
#include <cstring>

#include "eval/evaluate.h"
#include "search/request.h"
#include "search/tt.h"

// The built-in fill rate is about 2.4 microseconds a node with its child
// entry, slower than most machines measure, so that a first search rather
// fills its pool early than leaves it empty.
ProofPoolSizing pn_sizing = {0, PN_BUILT_IN_FILL_RATE, 0, std::calloc, std::realloc};

namespace {

// The fill rate varies with the tree's depth; the pool is made this much
// larger than the rate predicts, in quarters.
constexpr int64_t PN_POOL_SPARE_QUARTERS = 5;
// Shorter runs measure the clock's resolution rather than the fill rate.
constexpr int32_t PN_RATE_MIN_TIME = 10;

// The memory budget less what start-up allocated, counted as its report
// counts it.
int64_t pool_budget_bytes() {
    const int64_t tables = int64_t{tt.size} * 60 + int64_t{ecache.size} * 8;
    return int64_t{search_request.memory_budget_mb} * 1048576 - tables;
}

}  // namespace

PNRef pool_take(int64_t bytes) {
    const PNRef r = static_cast<PNRef>(PN_ROOT_WORDS + pn.pool_used / 4);
    pn.pool_used += bytes;
    return r;
}

size_t pool_bytes(int64_t nodes) { return static_cast<size_t>(PN_ROOT_WORDS * 4 + nodes * PN_NODE_BYTES); }

// The pool with the root in front, zero-filled. A pool the system refuses
// is halved until it is granted: a smaller tree still chooses a move.
int64_t allocate_pool(int64_t nodes) {
    for (;;) {
        pn.pool = static_cast<uint32_t*>(pn_sizing.allocate(pool_bytes(nodes), 1));
        pn.pool_used = 0;
        if (pn.pool) return nodes;
        if (nodes <= PN_MIN_NODE_LIMIT) return 0;
        const int64_t smaller = nodes / 2 > PN_MIN_NODE_LIMIT ? nodes / 2 : PN_MIN_NODE_LIMIT;
        search_print("Not enough memory for %lld proof nodes; trying %lld.\n", static_cast<long long>(nodes),
                     static_cast<long long>(smaller));
        nodes = smaller;
    }
}

void release_pool() {
    std::free(pn.pool);
    pn.pool = nullptr;
    pn.pool_used = 0;
}

void measure_fill_rate(int32_t started_cs) {
    const int32_t spent = proof_elapsed_cs() - started_cs;
    if (spent < PN_RATE_MIN_TIME) return;
    // Halfway to each new figure: one odd position does not set the rate.
    pn_sizing.fill_rate = (pn_sizing.fill_rate + pn.pool_used / spent) / 2;
    if (pn_sizing.fill_rate < 1) pn_sizing.fill_rate = 1;
}

// A full pool grown in place for the time left, at the rate its tree has
// just measured; the tree stays, since its links are pool offsets. Until a
// search has measured it, the rate is the slow built-in one, and on a fast
// machine the prove command's first pool fills long before the typed limit.
// Returns the pool's nodes: as they were when the time, the budget or the
// system gives no more.
int64_t grow_pool_for_time_left(int64_t nodes, int32_t time_limit) {
    const int32_t left = time_limit - proof_elapsed_cs();
    if (left <= 0) return nodes;
    int64_t extra = pn_pool_nodes(left, pn_sizing.fill_rate, pool_budget_bytes() - nodes * PN_NODE_BYTES, 0);
    if (extra > PN_MAX_NODE_LIMIT - nodes) extra = PN_MAX_NODE_LIMIT - nodes;
    if (extra < PN_MIN_NODE_LIMIT) return nodes;
    const size_t bytes = pool_bytes(nodes), grown_bytes = pool_bytes(nodes + extra);
    void* grown = pn_sizing.reallocate(pn.pool, grown_bytes);
    if (!grown) {
        search_print("Not enough memory for %lld proof nodes; keeping %lld.\n", static_cast<long long>(nodes + extra),
                     static_cast<long long>(nodes));
        return nodes;
    }
    std::memset(static_cast<char*>(grown) + bytes, 0, grown_bytes - bytes);
    pn.pool = static_cast<uint32_t*>(grown);
    return nodes + extra;
}

int32_t pn_node_capacity() {
    if (pn_sizing.node_limit < PN_MIN_NODE_LIMIT) {
        search_print("Proof node limit %d is too small; using %d.\n", pn_sizing.node_limit, PN_MIN_NODE_LIMIT);
        return PN_MIN_NODE_LIMIT;
    }
    if (pn_sizing.node_limit > PN_MAX_NODE_LIMIT) {
        search_print("Proof node limit %d is too large; using %d.\n", pn_sizing.node_limit,
                     static_cast<int32_t>(PN_MAX_NODE_LIMIT));
        return static_cast<int32_t>(PN_MAX_NODE_LIMIT);
    }
    return pn_sizing.node_limit;
}

int64_t pn_pool_nodes(int32_t time_cs, int64_t fill_rate, int64_t budget_bytes, int64_t floor_nodes) {
    const int64_t time = time_cs > 0 ? time_cs : 0;
    const int64_t wanted = fill_rate * time / 4 * PN_POOL_SPARE_QUARTERS + PN_MEMORY_MARGIN;
    int64_t nodes = (wanted + PN_NODE_BYTES - 1) / PN_NODE_BYTES;
    const int64_t cap = budget_bytes / PN_NODE_BYTES;
    if (nodes > cap) nodes = cap;
    if (nodes < floor_nodes) nodes = floor_nodes;
    if (nodes > PN_MAX_NODE_LIMIT) nodes = PN_MAX_NODE_LIMIT;
    return nodes;
}

int64_t pn_pool_nodes_for_time(int32_t time_cs) {
    return pn_pool_nodes(time_cs, pn_sizing.fill_rate, pool_budget_bytes(), pn_sizing.node_limit);
}
