// Search speed: the signature's fixed middlegames of normal chess and of
// crazyhouse, each thought on to the signature's depth, in total nodes and
// nodes per second. The exact counts are the signature test's business.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "diag/signature.h"

namespace {

const SignatureSet& set_named(const char* name) {
    for (size_t i = 0; i < signature_set_count; ++i)
        if (std::strcmp(signature_sets[i].name, name) == 0) return signature_sets[i];
    return signature_sets[0];
}

void run_search(benchmark::State& state, const char* set_name) {
    const SignatureSet& set = set_named(set_name);
    signature_prepare();
    int64_t total = 0;
    double seconds = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < set.count; ++i) {
            const auto start = std::chrono::steady_clock::now();
            total += signature_position_nodes(set, set.positions[i]);
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
    }
    state.counters["nodes"] = static_cast<double>(total) / static_cast<double>(state.iterations());
    state.counters["nps"] = seconds > 0 ? static_cast<double>(total) / seconds : 0;
    signature_release();
}

void BM_SearchNormalMiddlegames(benchmark::State& state) { run_search(state, "think-normal"); }

void BM_SearchCrazyhouse(benchmark::State& state) { run_search(state, "think-crazyhouse"); }

}  // namespace

BENCHMARK(BM_SearchNormalMiddlegames)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchCrazyhouse)->Iterations(1)->Unit(benchmark::kMillisecond);
