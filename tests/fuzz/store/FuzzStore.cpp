// The store's open path on arbitrary bytes. The input is the store file, optionally followed
// by the marker "\nSHVR-WAL\n" and the bytes of its write-ahead log. The file is opened, read
// and written like the game does at start-up, then reopened, and the store must keep its
// promises: a file it sets aside reaches the dated name byte for byte (with its log), a
// write it acknowledges is there after the reopen, and the reopen sets nothing aside. The
// in-memory image path (OpenFromBytes) gets the same main bytes.
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/store/KeyValueStore.h"

namespace {
namespace fs = std::filesystem;

constexpr std::string_view kWalMarker = "\nSHVR-WAL\n";
// Keys the game reads at start-up, and one the fuzzer writes.
constexpr const char* kKeys[] = {"Level", "Save_Toys", "Save_VolumeSound", "First_Game", "coins"};

fs::path MakeDir() {
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "shiverhall-fuzz-store-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
}

struct Dir {
    fs::path path = MakeDir();
    ~Dir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

void WriteFile(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
fs::path Plus(const fs::path& p, const char* suffix) {
    fs::path out = p;
    out += suffix;
    return out;
}

void Exercise(engine::KeyValueStore& store) {
    for (const char* key : kKeys) {
        (void)store.GetInt(key, -1);
        (void)store.GetFloat(key, -1.0f);
        (void)store.HasKey(key);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Debug::SetEchoToStderr(false);
        return true;
    }();
    (void)quiet;
    static Dir dir;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t marker = input.find(kWalMarker);
    const std::string_view main = input.substr(0, marker);
    const bool hasWal = marker != std::string_view::npos;
    const std::string_view wal = hasWal ? input.substr(marker + kWalMarker.size()) : std::string_view();

    if (auto image = engine::KeyValueStore::OpenFromBytes(main.data(), main.size())) {
        Exercise(*image);
        if (!image->SetInt("fuzz", 7) || image->GetInt("fuzz") != 7) std::abort();
    }

    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir.path, ec)) fs::remove_all(e.path(), ec);
    const fs::path file = dir.path / "progress.db";
    WriteFile(file, main);
    if (hasWal) WriteFile(Plus(file, "-wal"), wal);

    engine::OpenReport report;
    bool acknowledged = false, deleted = false;
    if (auto store = engine::KeyValueStore::Open(file, &report)) {
        Exercise(*store);
        acknowledged = store->SetInt("fuzz", 7);
        if (acknowledged && store->GetInt("fuzz") != 7) std::abort();
        (void)store->SetFloat("Save_VolumeSound", 0.5f);
        deleted = store->DeleteKey("coins");
    }
    if (report.setAside) {
        // Set aside means kept: the player's bytes are all at the dated name.
        if (ReadFile(report.setAsidePath) != main) std::abort();
        if (hasWal && !wal.empty() && ReadFile(Plus(report.setAsidePath, "-wal")) != wal) std::abort();
    }
    // A log moved aside alone is kept too.
    if (report.walSetAside && ReadFile(report.walSetAsidePath) != wal) std::abort();

    engine::OpenReport again;
    auto reopened = engine::KeyValueStore::Open(file, &again);
    if (acknowledged) {
        // What the store wrote itself it must read back, and never take for damage.
        if (!reopened || again.setAside || reopened->GetInt("fuzz") != 7) std::abort();
        if (deleted && reopened->HasKey("coins")) std::abort();
    }
    return 0;
}
