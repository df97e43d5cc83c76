// Several processes doing the same work at the same moment, as several
// engines in one folder do.
#pragma once

// Runs work(i) for i from 0 to count - 1, each in its own child process,
// all released together once every child is ready; their standard output
// goes nowhere. True when every child returned true.
bool run_at_once(int count, bool (*work)(int index));
