#include "platform/prefs/PrefsStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

class TempStore {
  public:
    TempStore() {
        char pattern[] = "/tmp/bench-prefs-XXXXXX";
        if (!::mkdtemp(pattern))
            std::abort();
        dir = pattern;
        if (!eng::PrefsStore::Open(dir + "/prefs.sqlite"))
            std::abort();
    }
    ~TempStore() {
        eng::PrefsStore::Close();
        std::filesystem::remove_all(dir);
    }
    std::string dir;
};

// One frame that saves something: a text write, the frame's commit, and the read that follows.
// The value changes every time, since an unchanged value would cost the store nothing.
void BM_WriteCommitRead(benchmark::State& state) {
    TempStore store;
    long long i = 0;
    for (auto _ : state) {
        eng::PrefsStore::SetString("doll.outfit", "dress-" + std::to_string(i++));
        eng::PrefsStore::CommitFrame();
        benchmark::DoNotOptimize(eng::PrefsStore::GetString("doll.outfit"));
    }
}
BENCHMARK(BM_WriteCommitRead);

// What the game does every frame for a handful of keys: reads that never reach the file.
void BM_ReadInt(benchmark::State& state) {
    TempStore store;
    for (int k = 0; k < 500; ++k)
        eng::PrefsStore::SetInt("unlock." + std::to_string(k), k);
    eng::PrefsStore::CommitFrame();
    const std::string key = "unlock.250";
    for (auto _ : state)
        benchmark::DoNotOptimize(eng::PrefsStore::GetInt(key, 1));
}
BENCHMARK(BM_ReadInt);

} // namespace
