// The signature against the reference kept in the repository: a change of
// the search must bring its new counts in the same commit.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "board/position.h"
#include "diag/signature.h"
#include "eval/params.h"

namespace {

std::map<std::string, long long> read_reference() {
    std::map<std::string, long long> counts;
    std::FILE* f = std::fopen(VADUR_SIGNATURE_FILE, "r");
    if (!f) return counts;
    char name[64];
    long long n;
    while (std::fscanf(f, "%63s %lld", name, &n) == 2) counts[name] = n;
    std::fclose(f);
    return counts;
}

TEST(Signature, NodeCountsMatchTheReference) {
#ifdef VADUR_SANITIZED
    GTEST_SKIP() << "minutes under the sanitizers; the optimised build checks it";
#endif
    const auto reference = read_reference();
    ASSERT_EQ(reference.size(), signature_set_count) << "reference file " VADUR_SIGNATURE_FILE;
    // State an earlier test in this process may leave: the engine playing
    // White, a configuration read, no hand scaling. The counts are a fresh
    // process's all the same.
    engine_side = 1;
    eval_params.config_read = 1;
    eval_params.scale = 0.5f;
    eval_params.zh_hand_scaling = 0;
    signature_prepare();
    eval_params.scale = 1.0f;  // only the preparation reads it
    for (size_t i = 0; i < signature_set_count; ++i) {
        const SignatureSet& set = signature_sets[i];
        const auto it = reference.find(set.name);
        ASSERT_NE(it, reference.end()) << set.name << " missing from the reference";
        EXPECT_EQ(signature_nodes(set), it->second) << set.name;
    }
    signature_release();
}

}  // namespace
