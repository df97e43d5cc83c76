// The configuration file "vadur.rc": sizes of the tables, search and learning
// switches, and the evaluation tables. Read once at start-up.
#pragma once

#include <cstdint>

// Written by read_configuration; ecache_allocate also sets ecache_size to the
// length it allocated.
extern int32_t ecache_size;
extern float eval_scale;
extern int32_t zh_hand_scaling;
extern int32_t drop_reduction_enabled;
extern int32_t drop_pruning_enabled;
extern int32_t book_learning_enabled;
extern int32_t futility_enabled;
// 1 when "vadur.rc" was opened; only then are the evaluation tables scaled.
extern int32_t config_read;

// Reads "vadur.rc" from the working directory (built-in values without it),
// builds the tropism maps, allocates the hash tables and the evaluation cache
// and reports their sizes. Ends the process when memory is short.
void read_configuration();

// The reading alone: sets the values and tables and builds the maps, without
// allocating. Sizes of 0 or less become the built-in ones.
void load_configuration();
