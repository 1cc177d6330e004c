#include "game/core/Prefs.h"

#include "engine/base/Debug.h"
#include "engine/store/KeyValueStore.h"

namespace game {
namespace {
engine::KeyValueStore* g_store = nullptr;
}

void Prefs::Bind(engine::KeyValueStore* store) { g_store = store; }
engine::KeyValueStore* Prefs::store() { return g_store; }

namespace detail {
int ReadPref(const char* key, int) { return g_store ? g_store->GetInt(key) : 0; }
float ReadPref(const char* key, float) { return g_store ? g_store->GetFloat(key) : 0.0f; }
// The store logs its own failures; the game goes on with the value it had.
void WritePref(const char* key, int value) {
    if (g_store) g_store->SetInt(key, value);
}
void WritePref(const char* key, float value) {
    if (g_store) g_store->SetFloat(key, value);
}
}  // namespace detail

}  // namespace game
