#include "search/threads.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "eval/evaluate.h"
#include "search/deepening.h"
#include "search/ordering.h"
#include "search/tt.h"

namespace {

struct HelperPool {
    std::mutex lock;
    std::condition_variable wake;  // a new search, or the end of the run
    std::condition_variable back;  // the last running helper returned
    int32_t made = 0;
    int32_t generation = 0;  // one per start
    int32_t started = 0;     // helpers 1 to started run in this generation
    int32_t running = 0;
    bool quit = false;
    // Polled by every helper through its searcher's stop_flag.
    std::atomic<int32_t> stop{0};
    // Made on the heap and never destroyed, so that a run that ends
    // without release_helpers (an exit from anywhere) leaves no joinable
    // thread object to be destroyed.
    std::thread* threads[MAX_SEARCH_THREADS] = {};
    Searcher* searchers[MAX_SEARCH_THREADS] = {};
};

HelperPool pool;

void helper_loop(int32_t index) {
    tt_counts_off();
    ecache_counts_off();
    int32_t seen = 0;
    std::unique_lock<std::mutex> guard(pool.lock);
    for (;;) {
        pool.wake.wait(guard, [&] { return pool.quit || pool.generation != seen; });
        if (pool.quit) return;
        seen = pool.generation;
        if (index > pool.started) continue;
        guard.unlock();
        helper_deepening(*pool.searchers[index]);
        guard.lock();
        if (--pool.running == 0) pool.back.notify_all();
    }
}

// Called with the lock held and no helper running.
void grow_pool(int32_t helpers) {
    while (pool.made < helpers) {
        const int32_t index = ++pool.made;
        pool.searchers[index] = new Searcher;
        pool.searchers[index]->helper_index = index;
        pool.searchers[index]->stop_flag = &pool.stop;
        pool.threads[index] = new std::thread(helper_loop, index);
    }
}

void prepare_helper(Searcher& h, const Searcher& main) {
    h.pos = main.pos;
    h.mode = main.mode;
    h.nodes = h.qnodes = 0;
    h.stats = {};
    h.root_excluded_count = main.root_excluded_count;
    for (int32_t i = 0; i < main.root_excluded_count; ++i) h.root_excluded[i] = main.root_excluded[i];
    clear_ordering_tables(h);
}

}  // namespace

void start_helpers(const Searcher& main, int32_t threads) {
    const int32_t helpers = threads > MAX_SEARCH_THREADS ? MAX_SEARCH_THREADS - 1 : threads - 1;
    if (helpers <= 0) return;
    std::lock_guard<std::mutex> guard(pool.lock);
    grow_pool(helpers);
    for (int32_t i = 1; i <= helpers; ++i) prepare_helper(*pool.searchers[i], main);
    pool.stop.store(0, std::memory_order_relaxed);
    pool.started = helpers;
    pool.running = helpers;
    ++pool.generation;
    pool.wake.notify_all();
}

void stop_helpers() {
    pool.stop.store(1, std::memory_order_relaxed);
    std::unique_lock<std::mutex> guard(pool.lock);
    pool.back.wait(guard, [] { return pool.running == 0; });
}

bool helpers_stopped() { return pool.stop.load(std::memory_order_relaxed) != 0; }

int64_t helper_nodes() {
    std::lock_guard<std::mutex> guard(pool.lock);
    int64_t n = 0;
    for (int32_t i = 1; i <= pool.started; ++i) n += pool.searchers[i]->nodes;
    return n;
}

void release_helpers() {
    stop_helpers();
    {
        std::lock_guard<std::mutex> guard(pool.lock);
        pool.quit = true;
        pool.wake.notify_all();
    }
    for (int32_t i = 1; i <= pool.made; ++i) {
        pool.threads[i]->join();
        delete pool.threads[i];
        delete pool.searchers[i];
        pool.threads[i] = nullptr;
        pool.searchers[i] = nullptr;
    }
    pool.made = pool.started = 0;
    pool.quit = false;
}
