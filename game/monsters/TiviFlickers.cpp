#include "game/monsters/TiviFlickers.h"

#include "engine/base/Debug.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

namespace game {

namespace {
constexpr const char* kRoutine = "IETiviFlickers";
}

std::string TiviFlickers::CheckFields() const {
    if (stickerTivi.empty()) return "stickerTivi needs at least one sticker";
    for (size_t k = 0; k < stickerTivi.size(); ++k)
        if (!stickerTivi[k]) return "stickerTivi[" + std::to_string(k) + "] names no sprite renderer";
    return {};
}

void TiviFlickers::OnEnable() {
    // The map is hidden at a loss and shown again at a revive: the chase picks up again then,
    // instead of leaving the row dark (or one sticker stuck lit) for the rest of the chapter.
    if (started_) Begin();
}

void TiviFlickers::Start() {
    started_ = true;
    Begin();
}

void TiviFlickers::OnDisable() {
    // Routines already stop with the object; a switched-off component stops the same way.
    StopRoutine(kRoutine);
    if (litIndex_ >= 0) SetLit(litIndex_, false);
}

void TiviFlickers::Begin() {
    if (stickerTivi.empty()) {
        // Nothing to wait on: looping would never yield the frame.
        engine::Debug::Log(gameObject()->path() + ": TiviFlickers has no stickers to light");
        return;
    }
    StartRoutine(IETiviFlickers(), kRoutine);
}

void TiviFlickers::SetLit(int index, bool lit) {
    litIndex_ = lit ? index : -1;
    if (index < 0 || static_cast<size_t>(index) >= stickerTivi.size()) return;
    // A sticker destroyed since loading keeps its slot in the rhythm, dark.
    if (auto* sticker = stickerTivi[static_cast<size_t>(index)].get())
        sticker->SetColor(lit ? engine::Color::white() : engine::Color::clear());
}

engine::Routine TiviFlickers::IETiviFlickers() {
    if (!gameObject()->activeInHierarchy()) co_return;
    do {
        for (i = 0; i < static_cast<int32_t>(stickerTivi.size()); ++i) {
            SetLit(i, true);
            co_await engine::WaitForSeconds(kLitSeconds);
            SetLit(i, false);
        }
    } while (gameObject()->activeInHierarchy() && !stickerTivi.empty());
}

}  // namespace game

SH_REGISTER_COMPONENT(game::TiviFlickers);
