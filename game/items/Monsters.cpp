/*
 * Gives the player feedback for a blood sample: the event is logged first, then the monster's id
 * picks the line that the HUD shows. The id is the index into the table, so reordering the lines
 * changes which monster says what.
 */
#include "game/items/Monsters.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/core/GameLinks.h"
#include "game/core/Prefs.h"
#include "game/core/ProgressRules.h"

namespace game {

std::string Monsters::SampleLine(int id) {
    // The trailing blanks of orange and purple are part of the lines as written.
    static const char* const kLines[] = {
        "Took a blood sample from orange ", "Took a blood sample from pink",  "Took a blood sample from purple ",
        "Took a blood sample from yellow",  "Took a blood sample from brown", "Took a blood sample from green",
        "Took a blood sample from red",     "Took a blood sample from turquoise"};
    if (id < 0 || id >= static_cast<int>(std::size(kLines))) return {};
    return kLines[id];
}

void Monsters::PickUpBloodMonsters() {
    LogOnceEvent(Prefs::FB_TAKE_BLOOD_MAP3);
    const std::string line = SampleLine(id);
    // An id outside 0 to 7 has no line, yet its sample has already been logged.
    if (line.empty()) return;
    ShowHudSpeech(line);
}

}  // namespace game

SH_REGISTER_COMPONENT(game::Monsters, .Method("PickUpBloodMonsters", &game::Monsters::PickUpBloodMonsters));
