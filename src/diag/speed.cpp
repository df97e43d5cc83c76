#include "diag/speed.h"

#include <cstdint>
#include <cstdio>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "search/timeman.h"

namespace {

constexpr int32_t GENERATIONS = 500000;
constexpr int32_t MAKE_UNMAKES = 5000000;
constexpr int32_t EVALUATIONS = 1000000;

// Operations per second of a timed loop; "N/A" when the loop took no
// measurable time or did not run, as no rate follows from either.
void print_rate(const char* label, int32_t count, long start_ms, long end_ms) {
    const double seconds = static_cast<double>(end_ms - start_ms) * 0.001;
    if (count == 0 || seconds <= 0.0) {
        std::printf("%s: N/A\n", label);
        return;
    }
    const double rate = count / seconds;
    std::printf("%s: %d/s\n", label, rate >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(rate));
}

}  // namespace

void speed_test(Position& pos) {
    static Move list[MOVE_LIST_SIZE];
    long start = processor_ms();
    int32_t moves = 0;
    for (int32_t i = 0; i < GENERATIONS; ++i) moves = generate_moves(pos, list, GEN_ALL).count;
    print_rate("Movegen speed", GENERATIONS, start, processor_ms());

    const int32_t saved_ply = pos.ply;
    pos.ply = 0;
    start = processor_ms();
    if (moves > 0) {
        for (int32_t i = 0, k = 0; i < MAKE_UNMAKES; ++i) {
            make_move(pos, list, k);
            unmake_move(pos, list, k);
            if (++k == moves) k = 0;
        }
    }
    print_rate("Make/unmake speed", moves > 0 ? MAKE_UNMAKES : 0, start, processor_ms());
    pos.ply = saved_ply;

    start = processor_ms();
    for (int32_t i = 0; i < EVALUATIONS; ++i) {
        evaluate(pos);
        ++pos.hash;  // defeats the evaluation cache
    }
    print_rate("Eval speed", EVALUATIONS, start, processor_ms());
    pos.hash = compute_hash(pos);
    pos.hold_hash = HOLD_HASH_BASE;
}
