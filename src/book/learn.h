// Position learning files: the root results of past searches, kept in a ring
// of records per variant family and fed back into the always-replace table.
#pragma once

#include <cstdint>

#include "board/position.h"
#include <cstdio>

// File layout, little-endian: record_count and last_slot, then 20-byte
// records in slots 1..LEARN_SLOTS (depth_side, 3 reserved, best, 3 reserved,
// hash, hold_hash, score).
constexpr int32_t LEARN_SLOTS = 49999;
constexpr int32_t LEARN_MAX_COUNT = 50000;
constexpr long LEARN_HEADER_SIZE = 8;
constexpr long LEARN_RECORD_SIZE = 20;

// Open for binary update for the whole run; null when the file could neither
// be opened nor created. Written by open_learn_files and close_learn_files.
extern std::FILE* standard_learn_file;  // normal chess
extern std::FILE* bug_learn_file;       // crazyhouse and bughouse
extern std::FILE* suicide_learn_file;   // suicide and giveaway

// Opens "standard.lrn", "bug.lrn" and "suicide.lrn", creating missing ones.
void open_learn_files();
void close_learn_files();

// Appends the root result of a think to the variant's file.
void learn_store(const Position& pos, int32_t score, int32_t best, int32_t depth);

// One remembered root result as the file holds it.
struct LearnedPosition {
    uint32_t hash;
    uint32_t hold_hash;
    int8_t depth;
    uint8_t best;  // index into the generated move list
    int32_t score;
    uint32_t black;  // 1 when Black was to move
};
using LearnedSink = void (*)(const LearnedPosition& p);

// Hands every remembered record of the variant's file to take (the search
// puts them into its always-replace table).
void learn_load(LearnedSink take);
