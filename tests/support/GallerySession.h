#pragma once
// What the picture-taking helpers share: the game started for a fresh player (the store and the
// service files in a temporary folder, removed with the session) and drawn by the GL backend
// into the window the helper opened, with the log's errors printed as they come.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>

#include "app/common/AppOptions.h"
#include "app/common/GameStartup.h"
#include "engine/base/DataDir.h"
#include "engine/base/Debug.h"
#include "engine/render/Screen.h"
#include "tests/support/GlCapture.h"

namespace testsupport {

/// Keeps the log quiet but for its errors, printed as "log error: ...".
inline void PrintLogErrorsOnly() {
    engine::Debug::SetEchoToStderr(false);
    engine::Debug::SetSink([](engine::LogKind kind, std::string_view line) {
        if (kind == engine::LogKind::Error)
            std::printf("log error: %.*s\n", static_cast<int>(line.size()), line.data());
    });
}

class GallerySession {
public:
    /// Needs the window's GL context current; throws when no temporary folder can be made.
    GallerySession(const char* name, int width, int height, double frameTime)
        : dataDir_(engine::MakeFreshTempDir(name)) {
        app::AppOptions options;
        options.dataDir = dataDir_;
        options.frameTime = frameTime;
        options.width = width;
        options.height = height;
        int status = 1;
        session_ = app::GameSession::Start(
            options,
            [&](engine::World& world) {
                engine::ScreenSize::Of(world).Set(width, height);
                gl_ = &InstallGlBackend(world);
            },
            status);
    }
    ~GallerySession() {
        session_.reset();  // GL objects go before the context
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
    GallerySession(const GallerySession&) = delete;
    GallerySession& operator=(const GallerySession&) = delete;

    /// False when the game did not start (the reason is on stderr).
    bool started() const { return session_ && gl_; }
    engine::World& world() { return session_->world(); }
    engine::GlRenderBackend& gl() { return *gl_; }

private:
    std::filesystem::path dataDir_;
    std::unique_ptr<app::GameSession> session_;
    engine::GlRenderBackend* gl_ = nullptr;
};

}  // namespace testsupport
