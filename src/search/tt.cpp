#include "search/tt.h"

#include <cstdlib>
#include <cstring>

int32_t tt_size = 0;
TTEntry* tt_depth_preferred = nullptr;
TTEntry* tt_always_replace = nullptr;
QHashEntry* quiescenthash = nullptr;
int32_t tt_stores = 0;
int32_t tt_probes = 0;
int32_t tt_hits = 0;

bool tt_allocate(int32_t entries) {
    tt_release();
    const size_t n = static_cast<size_t>(entries);
    tt_depth_preferred = static_cast<TTEntry*>(std::calloc(n, sizeof(TTEntry)));
    tt_always_replace = static_cast<TTEntry*>(std::calloc(n, sizeof(TTEntry)));
    quiescenthash = static_cast<QHashEntry*>(std::calloc(n, sizeof(QHashEntry)));
    if (!tt_depth_preferred || !tt_always_replace || !quiescenthash) {
        tt_release();
        return false;
    }
    tt_size = entries;
    return true;
}

void tt_release() {
    std::free(tt_depth_preferred);
    std::free(tt_always_replace);
    std::free(quiescenthash);
    tt_depth_preferred = tt_always_replace = nullptr;
    quiescenthash = nullptr;
    tt_size = 0;
}

void tt_clear() {
    if (tt_size <= 0) return;
    std::memset(tt_depth_preferred, 0, static_cast<size_t>(tt_size) * sizeof(TTEntry));
    std::memset(tt_always_replace, 0, static_cast<size_t>(tt_size) * sizeof(TTEntry));
}
