// Prints the engine's signature, one "<set> <nodes>" line per set, in the
// form of the reference file the tests compare it with:
//   build/vadur_signature > tests/diag/signature.txt
#include <cinttypes>
#include <cstdio>

#include "diag/signature.h"

int main() {
    signature_prepare();
    for (size_t i = 0; i < signature_set_count; ++i)
        std::printf("%s %" PRId64 "\n", signature_sets[i].name, signature_nodes(signature_sets[i]));
    signature_release();
    return 0;
}
