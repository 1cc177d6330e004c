/*
 * Maps a voice's end reason to fixed text for output; a value that matches no enumerator leaves
 * the switch and yields "?".
 */
#include "engine/audio/AudioBackend.h"

namespace engine {

const char* VoiceEndName(VoiceEnd reason) {
    switch (reason) {
        case VoiceEnd::Ended: return "Ended";
        case VoiceEnd::Stopped: return "Stopped";
        case VoiceEnd::Restarted: return "Restarted";
        case VoiceEnd::Disabled: return "Disabled";
        case VoiceEnd::Destroyed: return "Destroyed";
        case VoiceEnd::Stolen: return "Stolen";
        case VoiceEnd::Shutdown: return "Shutdown";
    }
    return "?";
}

}  // namespace engine
