// The engine's signature: exact node counts of fixed searches. Any change
// of the search, its ordering, pruning or evaluation moves them; the
// reference figures are kept beside the tests and must change in the same
// commit as the search does.
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/position.h"
#include "search/searcher.h"

struct SignaturePosition {
    const char* fen;
    const char* holding;  // "" for none
};

struct SignatureSet {
    const char* name;  // the word of the reference line
    Variant variant;
    const SignaturePosition* positions;
    size_t count;
    // The think's depth limit; 0 for a fixed time on a clock that steps
    // with its readings.
    int32_t depth;
    SearchMode mode;  // the alpha-beta search the think runs
};

extern const SignatureSet signature_sets[];
extern const size_t signature_set_count;

// Tables the searches need, allocated once before any signature run.
void signature_prepare();
void signature_release();

// Nodes of one position of a set, searched from empty tables with the
// engine's output sent nowhere.
int64_t signature_position_nodes(const SignatureSet& set, const SignaturePosition& p);

// Total over the set's positions.
int64_t signature_nodes(const SignatureSet& set);
