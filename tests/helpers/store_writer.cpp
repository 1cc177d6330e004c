// Child process for the store's crash tests.
//   store_writer <file> <key> int|float <value>
//       opens the store, writes one value, prints "written" and then waits to be killed.
//   store_writer <file> loop <first>
//       writes progress-like values without end: write n (n = first, first+1, ...) goes to key
//       StoreWriterKey(n) with value StoreWriterValue(n), and "ack n" is printed (flushed) as
//       soon as the store says it is durable. Prints "open" once the store is open.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include "engine/store/KeyValueStore.h"
#include "tests/engine/store/StoreWriterSequence.h"

namespace {

int WriteOne(engine::KeyValueStore& store, const char* key, std::string_view kind, const char* value) {
    const bool ok = kind == "int"     ? store.SetInt(key, std::stoi(value))
                    : kind == "float" ? store.SetFloat(key, std::stof(value))
                                      : false;
    if (!ok) return 4;
    std::printf("written\n");
    std::fflush(stdout);
    // Bounded, so that a test which dies before killing us leaves no process behind for long.
    std::this_thread::sleep_for(std::chrono::seconds(60));
    return 0;
}

int WriteForever(engine::KeyValueStore& store, long first) {
    std::printf("open\n");
    std::fflush(stdout);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (long n = first; std::chrono::steady_clock::now() < deadline; ++n) {
        const testsupport::StoreWrite w = testsupport::StoreWriterWrite(n);
        const bool ok = w.isFloat ? store.SetFloat(w.key, w.asFloat) : store.SetInt(w.key, w.asInt);
        if (!ok) {
            std::printf("failed %ld\n", n);
            std::fflush(stdout);
            return 4;
        }
        std::printf("ack %ld\n", n);
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool loop = argc == 4 && std::string_view(argv[2]) == "loop";
    if (argc != 5 && !loop) {
        std::fprintf(stderr, "usage: store_writer <file> <key> int|float <value> | store_writer <file> loop <first>\n");
        return 2;
    }
    auto store = engine::KeyValueStore::Open(argv[1]);
    if (!store) return 3;
    return loop ? WriteForever(*store, std::atol(argv[3])) : WriteOne(*store, argv[2], argv[3], argv[4]);
}
