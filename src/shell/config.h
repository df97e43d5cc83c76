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

// The interface's memory budget in megabytes ("memory", UCI's Hash): the
// hash tables and the evaluation cache take half of it (at most 1 GB), the
// hash tables 7/8 of that half and the cache the rest; the proof search's
// pool gets what they leave. Silent; when memory is short the tables keep
// their sizes. Without the command the configuration's sizes stand.
void size_tables_for_budget(int32_t megabytes);

// The reading alone: sets the values and tables and builds the maps, without
// allocating. Sizes of 0 or less become the built-in ones.
void load_configuration();
