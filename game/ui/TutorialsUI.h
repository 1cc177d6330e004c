#pragma once
// The tutorial cut-scene screen: two picture scenes over the 3D scene, a dimmed light, a lamp
// that flickers, a closing caption and two skip buttons; it ends by starting play.
#include "engine/render/Light.h"
#include "engine/routine/Routine.h"
#include "game/ui/UIControl.h"

namespace game {

class TutorialsUI : public UIControl {
    SH_COMPONENT(TutorialsUI)
public:
    /// Seconds of the first scene before the second one.
    static constexpr float kFirstSceneSeconds = 5.0f;
    /// Seconds of the second scene before play starts.
    static constexpr float kSecondSceneSeconds = 6.5f;
    /// Name of the main routine (NextScene1 stops it by this name).
    static constexpr const char* kMainRoutine = "IEShowTutorials";

    /// The first scene's picture cover (carries an Image).
    engine::Ref<engine::GameObject> tuto1;
    /// The second scene's picture cover (carries an Image).
    engine::Ref<engine::GameObject> tuto2;
    /// The closing caption.
    engine::Ref<engine::GameObject> txtTuto;
    /// The lamp of the first scene that flickers.
    engine::Ref<engine::GameObject> lampScene1;
    /// The cut-scene's light: 1 in the first scene, 0.1 in the second.
    engine::Ref<engine::Light> lightTuto;
    /// Nothing sets it; the second scene is shown only while it is false.
    bool nextScene1 = false;
    /// Nothing sets it; play starts only while it is false.
    bool nextScene2 = false;

    void Reflect(engine::Reflector& r) override;
    /// Camera-drawn canvas, then the first-run settings.
    void Start() override;
    /// Starts the main routine.
    void OnEnable() override;
    /// The base behaviour (the cut-scenes drive their own light).
    void Show(bool value) override { UIControl::Show(value); }
    /// The base behaviour.
    void ShowLight() override { UIControl::ShowLight(); }

    /// Skips to the second scene; play starts 6.5 s later.
    void NextScene1();
    /// Ends the cut-scenes and starts play at once.
    void NextScene2();
    /// The first-run settings shared with the home screen.
    void UpdatePlayer();

private:
    engine::Routine IEShowTutorials();
    engine::Routine IENextScene1();
    engine::Routine IENhapNhay();
    void CutScene1();
    void CuteScene2();
    void StartPlay();

    bool flickerRepeats_ = false;
};

}  // namespace game
