/*
 * Captures debug log lines and records probe hook calls for world tests. The events sit in one
 * static list shared by all probes, which the WorldTest constructor clears so that no test sees
 * another's calls.
 */
#include "support/WorldFixture.h"

namespace testsupport {

LogCapture::LogCapture() {
    engine::Debug::SetEchoToStderr(false);
    engine::Debug::SetSink([this](engine::LogKind kind, std::string_view line) {
        lines.emplace_back(line);
        if (kind == engine::LogKind::Error) errors.emplace_back(line);
    });
}

LogCapture::~LogCapture() {
    // The sink captured this object, so it must be unset before the line vectors go.
    engine::Debug::SetSink(nullptr);
    engine::Debug::SetEchoToStderr(true);
}

bool LogCapture::Contains(std::string_view needle) const {
    for (const auto& l : lines)
        if (l.find(needle) != std::string::npos) return true;
    return false;
}

std::vector<std::string>& ProbeEvents() {
    static std::vector<std::string> events;
    return events;
}

void Probe::Note(const char* hook) {
    ProbeEvents().push_back((label.empty() ? gameObject()->name : label) + ":" + hook);
    if (onHook) onHook(*this, hook);
}

std::vector<std::string> EventsOf(const std::string& hook) {
    std::vector<std::string> out;
    // The colon must stand right before the hook name, so "Update" matches "A:Update" but not
    // "A:FixedUpdate".
    for (const auto& e : ProbeEvents())
        if (e.size() > hook.size() && e.compare(e.size() - hook.size(), hook.size(), hook) == 0 &&
            e[e.size() - hook.size() - 1] == ':')
            out.push_back(e);
    return out;
}

}  // namespace testsupport

SH_REGISTER_COMPONENT(testsupport::Probe);
