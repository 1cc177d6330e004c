// Child process for the store's crash test: store_writer <file> <key> int|float <value>
// opens the store, writes one value, prints "written" and then waits to be killed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include "engine/store/KeyValueStore.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: store_writer <file> <key> int|float <value>\n");
        return 2;
    }
    auto store = engine::KeyValueStore::Open(argv[1]);
    if (!store) return 3;
    const std::string_view kind = argv[3];
    const bool ok = kind == "int"     ? store->SetInt(argv[2], std::stoi(argv[4]))
                    : kind == "float" ? store->SetFloat(argv[2], std::stof(argv[4]))
                                      : false;
    if (!ok) return 4;
    std::printf("written\n");
    std::fflush(stdout);
    // Bounded, so that a test which dies before killing us leaves no process behind for long.
    std::this_thread::sleep_for(std::chrono::seconds(60));
    return 0;
}
