// Child process for the crash tests of what the game saves.
//   store_writer <file> <key> int|float <value>
//       opens the store, writes one value, prints "written" and then waits to be killed.
//   store_writer <file> loop <first>
//       writes progress-like values without end: write n (n = first, first+1, ...) goes to key
//       StoreWriterKey(n) with value StoreWriterValue(n), and "ack n" is printed (flushed) as
//       soon as the store says it is durable. Prints "open" once the store is open.
//   store_writer <queue folder> upload <collector url> <first>
//       logs analytics events {"event": "E<n>"} (n = first, first+1, ...) to an uploader
//       queueing in the folder, one every 25 ms, and prints "ack n" as each Enqueue returns.
//       Prints "open" once the uploader runs.
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include "engine/sdk/AnalyticsUploader.h"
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

int LogEventsForever(const char* queue, const char* url, long first) {
    engine::AnalyticsUploaderOptions o;
    o.collectorUrl = url;
    o.queueDir = queue;
    o.batchSize = 4;
    o.flushIntervalSeconds = 3600;
    o.retryInitialSeconds = 0.05;
    o.retryMaxSeconds = 0.2;
    std::string why;
    auto uploader = engine::AnalyticsUploader::Create(o, why);
    if (!uploader) {
        std::fprintf(stderr, "store_writer: %s\n", why.c_str());
        return 3;
    }
    std::printf("open\n");
    std::fflush(stdout);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (long n = first; std::chrono::steady_clock::now() < deadline; ++n) {
        uploader->Enqueue("{\"event\":\"E" + std::to_string(n) + "\"}");
        std::printf("ack %ld\n", n);
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A file size limit must end a write with an error, not the process.
    signal(SIGXFSZ, SIG_IGN);
    if (argc == 5 && std::string_view(argv[2]) == "upload") return LogEventsForever(argv[1], argv[3], std::atol(argv[4]));
    const bool loop = argc == 4 && std::string_view(argv[2]) == "loop";
    if (argc != 5 && !loop) {
        std::fprintf(stderr, "usage: store_writer <file> <key> int|float <value> | store_writer <file> loop <first> |"
                     " store_writer <queue folder> upload <collector url> <first>\n");
        return 2;
    }
    auto store = engine::KeyValueStore::Open(argv[1]);
    if (!store) return 3;
    return loop ? WriteForever(*store, std::atol(argv[3])) : WriteOne(*store, argv[2], argv[3], argv[4]);
}
