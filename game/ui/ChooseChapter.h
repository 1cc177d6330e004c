#pragma once
// One chapter button of the home screen: starts its chapter.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class ChooseChapter : public engine::Component {
    SH_COMPONENT(ChooseChapter)
public:
    /// The chapter this button starts; the home screen assigns it from the button's place.
    int idChapter = 0;
    /// The locked overlay of the button.
    engine::Ref<engine::GameObject> lockChapter;
    /// Not used.
    engine::Ref<engine::GameObject> imgPassed;
    /// The padlock icon.
    engine::Ref<engine::GameObject> imgLock;
    /// The chapter's picture.
    engine::Ref<engine::Image> imgMap;
    /// The chapter's caption.
    engine::Ref<engine::Text> txtChapter;

    void Reflect(engine::Reflector& r) override {
        r("idChapter", idChapter)("lockChapter", lockChapter)("imgPassed", imgPassed)("imgLock", imgLock)(
            "imgMap", imgMap)("txtChapter", txtChapter);
    }

    /// Click, the gameplay screen, click again, then chapter idChapter starts.
    void PlayChapter();
    /// Greys the button, shows the padlock and makes it inert.
    void Lock();
    /// Shows the button normally and makes it pressable.
    void Unlock();
};

}  // namespace game
