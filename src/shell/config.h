// The configuration file "vadur.rc": sizes of the tables, search and learning
// switches, and the evaluation tables. Read once at start-up.
#pragma once

#include <cstdint>

// Written by read_configuration. The evaluation switches and the cache size
// live with the evaluation, the proof node limit with the proof search.
extern int32_t drop_reduction_enabled;
extern int32_t drop_pruning_enabled;
extern int32_t book_learning_enabled;
extern int32_t futility_enabled;

// Reads "vadur.rc" from the working directory (built-in values without it),
// builds the tropism maps, allocates the hash tables and the evaluation cache
// and reports their sizes. Ends the process when memory is short.
void read_configuration();

// The reading alone: sets the values and tables and builds the maps, without
// allocating. Sizes of 0 or less become the built-in ones.
void load_configuration();
