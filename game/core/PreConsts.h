/*
 * Holds the strings through which game code meets things kept elsewhere: the store, analytics,
 * object tags, animations, the sound catalogue and the text table. Nothing runs here; each member
 * is a compile-time constant. Matching is done on the text, so a mistyped value still compiles and
 * shows up only when a lookup finds nothing. Some values differ from their constant's name in
 * case, prefix or spelling, so copy the value and do not derive it from the name. The thought-line
 * keys appear a second time in SPEECH_KEYS, and the two lists have to be kept in step by hand.
 */
#pragma once
// The game's vocabulary: store keys, analytics event names, tags, animation names, sound names
// and the player's thought lines. Callers use the values exactly as they stand.

namespace game {

// The members are static constexpr and therefore implicitly inline since C++17: the header can be
// included in many sources without a separate definition, and no object of this type is needed.
// Comparing two of them with == compares addresses, not characters, so compare the contents
// instead.
struct PreConsts {
    // Store keys of progress and settings.
    static constexpr const char* LEVEL = "Level";
    // A store key ties the code to values already saved on a device. After a change to the text,
    // the old value stays under the old key and the new key starts out without one.
    static constexpr const char* LEVEL_START = "Level_Start";
    static constexpr const char* LEVEL_END = "Level_End";
    // This is the key's text. The member of the same name in Prefs is a number, the one
    // GameManager raises by 1 for each toy.
    static constexpr const char* SAVE_TOYS = "Save_Toys";
    static constexpr const char* SAVE_REMOTECONTROL = "Save_RemoteControl";
    static constexpr const char* SAVE_HANDCONTROL = "Save_HandControl";
    // This key is also the beginning of the next one, so the two stay separate only as long as
    // keys are compared whole.
    static constexpr const char* TUTORIAL = "Tutorial";
    static constexpr const char* TUTORIAL_SLIDE = "Tutorial_Slide";
    // The volume and sensitivity settings share the Save_ prefix with progress such as Save_Toys,
    // so the prefix cannot be used to clear one group and keep the other.
    static constexpr const char* SAVE_VOLUMESOUND = "Save_VolumeSound";
    static constexpr const char* SAVE_VOLUMEMUSIC = "Save_VolumeMusic";
    static constexpr const char* SAVE_SENSITIVITY = "Save_Sensitivity";
    static constexpr const char* FIRST_GAME = "First_Game";

    // Once-only analytics events; each is also the key of the store flag that guards it.
    static constexpr const char* FB_PICKUP_TOY1_MAP1 = "PickUp_TOY1_Map1";
    // Each toy has its own text and so its own flag: logging toy 1 does not hold back toy 2. These
    // five values use mixed case, unlike the once-only events after them.
    static constexpr const char* FB_PICKUP_TOY2_MAP1 = "PickUp_TOY2_Map1";
    static constexpr const char* FB_PICKUP_TOY3_MAP1 = "PickUp_TOY3_Map1";
    static constexpr const char* FB_PICKUP_TOY4_MAP1 = "PickUp_TOY4_Map1";
    static constexpr const char* FB_PICKUP_TOY5_MAP1 = "PickUp_TOY5_Map1";
    // From here on the values are in capitals, and most equal the constant's name without FB_.
    static constexpr const char* FB_CLICK_DOOR_CARD1_MAP1 = "CLICK_DOOR_CARD1_MAP1";
    static constexpr const char* FB_CLICK_DOOR_CARD2_MAP1 = "CLICK_DOOR_CARD2_MAP1";
    static constexpr const char* FB_CLICK_DOOR_CARD3_MAP1 = "CLICK_DOOR_CARD3_MAP1";
    static constexpr const char* FB_CLICK_COLOR_CARD1_MAP1 = "CLICK_COLOR_CARD1_MAP1";
    static constexpr const char* FB_CLICK_DOOR_BUTTON1_MAP1 = "CLICK_DOOR_BUTTON1_MAP1";
    static constexpr const char* FB_CLICK_HAND_MAP1 = "CLICK_HAND_MAP1";
    static constexpr const char* FB_CLICK_REMOTE_CONTROL_MAP1 = "CLICK_REMOTE_CONTROL_MAP1";
    // The three arrow events keep the FB_ prefix inside the value, unlike their neighbours. Since
    // the text is also the flag's key, dropping the prefix would let the event be logged once more
    // on a device that had already sent it.
    static constexpr const char* FB_CLICK_ARROW1_MAP1 = "FB_CLICK_ARROW1_MAP1";
    static constexpr const char* FB_CLICK_ARROW2_MAP1 = "FB_CLICK_ARROW2_MAP1";
    static constexpr const char* FB_CLICK_ARROW3_MAP1 = "FB_CLICK_ARROW3_MAP1";
    static constexpr const char* FB_LOSE_THUDRA_MAP1 = "LOSE_THUDRA_MAP1";
    // MapController logs the Prefs member of this name when the last button of the ordered puzzle
    // is right, before the object starts to move.
    static constexpr const char* FB_COMPLETED_MISSIONS1_MAP1 = "COMPLETED_MISSIONS1_MAP1";
    // The map suffix keeps this apart from the card event of map 1. With one shared text, the flag
    // set in map 1 would silence the event in map 2.
    static constexpr const char* FB_CLICK_DOOR_CARD1_MAP2 = "CLICK_DOOR_CARD1_MAP2";
    static constexpr const char* FB_CLICK_DOOR_CARD2_MAP2 = "CLICK_DOOR_CARD2_MAP2";
    static constexpr const char* FB_COMPLETED_MISSIONS1_MAP2 = "COMPLETED_MISSIONS1_MAP2";
    static constexpr const char* FB_COMPLETED_MISSIONS2_MAP2 = "COMPLETED_MISSIONS2_MAP2";
    static constexpr const char* FB_CLICK_BUTTON_OPEN_LIGHT1_MAP2 = "CLICK_BUTTON_OPEN_LIGHT1_MAP2";
    static constexpr const char* FB_CLICK_BUTTON_OPEN_LIGHT2_MAP2 = "CLICK_BUTTON_OPEN_LIGHT2_MAP2";
    static constexpr const char* FB_CLICK_BUTTON_OPEN_LIGHT3_MAP2 = "CLICK_BUTTON_OPEN_LIGHT3_MAP2";
    static constexpr const char* FB_PICK_UP_BIRDS_MAP3 = "PICK_UP_BIRDS_MAP3";
    static constexpr const char* FB_RELEASE_BIRDS_MAP3 = "RELEASE_BIRDS_MAP3";
    // Missions are numbered anew in each map, so the number identifies a mission only together
    // with the map suffix.
    static constexpr const char* FB_COMPLETED_MISSIONS1_MAP3 = "COMPLETED_MISSIONS1_MAP3";
    static constexpr const char* FB_COMPLETED_MISSIONS2_MAP3 = "COMPLETED_MISSIONS2_MAP3";
    static constexpr const char* FB_COMPLETED_MISSIONS3_MAP3 = "COMPLETED_MISSIONS3_MAP3";
    static constexpr const char* FB_TAKE_BLOOD_MONSTERS_MAP3 = "TAKE_BLOOD_MONSTERS_MAP3";
    static constexpr const char* FB_PUMP_BLOOD_BOTTLES_MAP3 = "PUMP_BLOOD_BOTTLES_MAP3";
    static constexpr const char* FB_FIRECRACKERS_MAP3 = "FIRECRACKERS_MAP3";

    // Events logged every time (the level events take the chapter number appended).
    static constexpr const char* FB_PLAY_LEVEL = "PLAY_LEVEL_";
    // The trailing underscore separates the chapter number: chapter number 3 gives START_LEVEL_3.
    // Do not confuse this with LEVEL_START, which is a store key.
    static constexpr const char* FB_START_LEVEL = "START_LEVEL_";
    static constexpr const char* FB_WIN_LEVEL = "WIN_LEVEL_";
    static constexpr const char* FB_LOSE_LEVEL = "LOSE_LEVEL_";
    // The two ad events have no trailing underscore because they are complete names with nothing
    // appended.
    static constexpr const char* FB_INTER_AD_SHOW = "INTER_AD_SHOW";
    static constexpr const char* FB_VIDEO_REWARD_AD_SHOW = "VIDEO_REWARD_AD_SHOW";

    // Object tags.
    static constexpr const char* TAG_PLAYER = "Player";
    // A tag has to equal the one set on the scene object, capital letters included, so a change
    // here needs the same change in the scenes.
    static constexpr const char* TAG_ENEMY = "Enemy";
    static constexpr const char* TAG_NEEDLES = "Needles";
    static constexpr const char* TAG_UNTAGGED = "Untagged";
    static constexpr const char* TAG_GLASSES = "Glasses";

    // Animation parameters and states.
    static constexpr const char* ANIM_RUN = "Run";
    // Parameters and states stand side by side in this group, and the constant's name does not
    // tell which is which. Look at the call that uses one before passing it to another kind of
    // call.
    static constexpr const char* ANIM_ROTATIONEYES = "RotationEyes";
    static constexpr const char* ANIM_IDLE = "Idle";
    static constexpr const char* ANIM_ATTACK = "Attack";
    static constexpr const char* ANIM_WELCOME = "Welcome";
    // Same text as AUDIO_SWITCHON further down, but it names an animation. Use the constant of the
    // right group, so that either value can change without the other.
    static constexpr const char* ANIM_SWITCHON = "SwitchOn";
    static constexpr const char* ANIM_STANDUP = "StandUp";
    static constexpr const char* ANIM_KILL = "Kill";
    static constexpr const char* ANIM_ROAR = "Roar";
    static constexpr const char* ANIM_CHANGEANIMRUN = "ChangeAnimRun";
    // A separate name from Run above; the two are not interchangeable.
    static constexpr const char* ANIM_RUNPLAYER = "RunPlayer";
    // The next name begins with this one, so a comparison by prefix would take GriskLookAndDie for
    // GriskLook.
    static constexpr const char* ANIM_GRISKLOOK = "GriskLook";
    static constexpr const char* ANIM_GRISKLOOKANDDIE = "GriskLookAndDie";

    // Named sounds of the audio manager's catalogue.
    static constexpr const char* AUDIO_CLICK = "ButtonClick";
    // OpenDoorKey, OpenDoorNotKey and NotOpenDoorKey are three separate sounds whose names differ
    // only in where Not stands. Check the value when choosing one.
    static constexpr const char* AUDIO_OPENDOORKEY = "OpenDoorKey";
    static constexpr const char* AUDIO_CHOOSECOLOR = "ChooseColor";
    static constexpr const char* AUDIO_OPENDOORNOTKEY = "OpenDoorNotKey";
    static constexpr const char* AUDIO_COMPLETEDCOLOR = "CompletedColor";
    static constexpr const char* AUDIO_NOTOPENDOORKEY = "NotOpenDoorKey";
    static constexpr const char* AUDIO_LOSECOLOR = "LoseColor";
    // MapController plays this when the ordered puzzle is solved, one second before the object
    // begins to move. DoorOpen, further down, is a different entry.
    static constexpr const char* AUDIO_OPENDOOR = "OpenDoor";
    static constexpr const char* AUDIO_CHEEP = "Cheep";
    static constexpr const char* AUDIO_THUDRAKILL = "ThudraKill";
    static constexpr const char* AUDIO_BIRDSEAT = "BirdsEat";
    static constexpr const char* AUDIO_GRISKKILL = "GriskKill";
    static constexpr const char* AUDIO_COLLECTITEM = "CollectItem";
    static constexpr const char* AUDIO_IMPACTDOORTHUDRA = "ImpactDoorThudra";
    static constexpr const char* AUDIO_OPENROAD = "OpenRoad";
    static constexpr const char* AUDIO_THUDRAFALL = "ThudraFall";
    static constexpr const char* AUDIO_LOSESCREEN = "LoseScreen";
    static constexpr const char* AUDIO_THUDRARUN = "ThudraRun";
    static constexpr const char* AUDIO_WINSCREEN = "WinScreen";
    static constexpr const char* AUDIO_LOUDSPEAKERS = "LoudSpeakers";
    static constexpr const char* AUDIO_KEYDROP = "KeyDrop";
    static constexpr const char* AUDIO_THUDRABREAKDOOR = "ThudraBreakDoor";
    // The only sound constant with lower-case letters in its own name. PickKey and KeyDrop are
    // separate sounds.
    static constexpr const char* AUDIO_CollectKey = "CollectKey";
    static constexpr const char* AUDIO_SCAREGRISK = "ScareGrisk";
    // The value is spelled differently from the constant, and the value is what the catalogue is
    // searched for. Changing its spelling requires the same change to the catalogue entry.
    static constexpr const char* AUDIO_MOVEELEVATOR = "MoveEvelator";
    // The digit stands inside the name, so this is not ScareGrisk with a number appended.
    static constexpr const char* AUDIO_SCARE2GRISK = "Scare2Grisk";
    static constexpr const char* AUDIO_STEP = "Step";
    static constexpr const char* AUDIO_THUDRAROAR = "ThudraRoar";
    static constexpr const char* AUDIO_JUMP = "Jump";
    static constexpr const char* AUDIO_CATHELLO = "CatHello";
    static constexpr const char* AUDIO_MINIGAMEMAP2 = "MiniGameMap2";
    static constexpr const char* AUDIO_CABINETOPEN = "CabinetOpen";
    // The value has Bird in the singular although the constant says BIRDS; BirdsEat, PutBirds and
    // PickBirds use the plural.
    static constexpr const char* AUDIO_BIRDSKILL = "BirdKill";
    static constexpr const char* AUDIO_LULLAVEEHIT = "LullaveeHit";
    static constexpr const char* AUDIO_BLUEKILL = "BlueKill";
    static constexpr const char* AUDIO_SNAILKILL = "SnailKill";
    static constexpr const char* AUDIO_DOOROPEN = "DoorOpen";
    static constexpr const char* AUDIO_LULLAVEEVOICE = "LullaveeVoice";
    static constexpr const char* AUDIO_BROKENGLASS = "BrokenGlass";
    static constexpr const char* AUDIO_SNAILSTEP = "SnailStep";
    static constexpr const char* AUDIO_COUNTDOWN = "CountDown";
    static constexpr const char* AUDIO_CHOOSECODETRUE = "ChooseCodeTrue";
    static constexpr const char* AUDIO_SWITCHON = "SwitchOn";
    static constexpr const char* AUDIO_WRONGPASSWORDCODE = "WrongPasswordCode";
    static constexpr const char* AUDIO_STARTGAMEMAP2 = "StartGameMap2";
    // Here the constant has one R and the value two. Code uses the first spelling, the sound
    // catalogue the second.
    static constexpr const char* AUDIO_CORECTPASSWORDCODE = "CorrectPasswordCode";
    static constexpr const char* AUDIO_ENEMYDIEMAP2 = "EnemyDieMap2";
    static constexpr const char* AUDIO_PRESSPASSWORDCODE = "PressPasswordCode";
    static constexpr const char* AUDIO_ENEMYCALLMAP2 = "EnemyCallMap2";
    static constexpr const char* AUDIO_PUTBIRDS = "PutBirds";
    static constexpr const char* AUDIO_BEFOREKILLMAP3 = "BeforeKillMap3";
    static constexpr const char* AUDIO_FILLBLOOD = "FillBlood";
    static constexpr const char* AUDIO_TUTORIALSCHILD3 = "TutorialsChild3";
    static constexpr const char* AUDIO_PULLBLOOD = "PullBlood";
    static constexpr const char* AUDIO_TUTORIALSNEXTSCENE = "TutorialsNextScene";
    static constexpr const char* AUDIO_PLAYROCKET = "PlayRocket";
    static constexpr const char* AUDIO_OPENPAPER = "OpenPaper";
    static constexpr const char* AUDIO_CAPTAINQUORRINSTART = "CaptainQuorrinStart";
    static constexpr const char* AUDIO_PICKKEY = "PickKey";
    // The two kill sounds of this character are full names ending in 1 and 2, with no shared base
    // entry in this list.
    static constexpr const char* AUDIO_CAPTAINQUORRINKILL1 = "CaptainQuorrinKill1";
    static constexpr const char* AUDIO_PICKBIRDS = "PickBirds";
    static constexpr const char* AUDIO_CAPTAINQUORRINKILL2 = "CaptainQuorrinKill2";
    static constexpr const char* AUDIO_EXPLOSIONROCKET = "ExplosionRocket";

    // The player's thought lines: each value is its key in the text table (game/text), which
    // holds the words in every language.
    static constexpr const char* SPEECH_HuhWhatsthissound = "SPEECH_HuhWhatsthissound";
    // In this group the value repeats the constant's name in full, prefix included. When a key is
    // renamed, the constant, its value, its entry in SPEECH_KEYS and the row in the text table
    // change together.
    static constexpr const char* SPEECH_THTHUDRATOVINNowayRUN = "SPEECH_THTHUDRATOVINNowayRUN";
    // The prefix also makes such names possible, since a C++ identifier cannot begin with a digit.
    static constexpr const char* SPEECH_3Buttonand3hmm3buildingsFrontLeftorRIGHT = "SPEECH_3Buttonand3hmm3buildingsFrontLeftorRIGHT";
    static constexpr const char* SPEECH_havesomethingdownthere = "SPEECH_havesomethingdownthere";
    static constexpr const char* SPEECH_Aretherankimageonthewallrelatedtothesedesks = "SPEECH_Aretherankimageonthewallrelatedtothesedesks";
    static constexpr const char* SPEECH_somethingiscomingisitthatbluemonsterStarttheelevatorNOW = "SPEECH_somethingiscomingisitthatbluemonsterStarttheelevatorNOW";
    static constexpr const char* SPEECH_AKeycardbutitisntlightblue = "SPEECH_AKeycardbutitisntlightblue";
    static constexpr const char* SPEECH_Lightbluedoorthisseemstobetheplacetheloudspeakermentioned = "SPEECH_Lightbluedoorthisseemstobetheplacetheloudspeakermentioned";
    static constexpr const char* SPEECH_Thesearrowsarefordirections = "SPEECH_Thesearrowsarefordirections";
    static constexpr const char* SPEECH_herewrittenthattopayattentiontotheelectricwires = "SPEECH_herewrittenthattopayattentiontotheelectricwires";
    static constexpr const char* SPEECH_Thesenumberareordinalnumbersornot = "SPEECH_Thesenumberareordinalnumbersornot";
    static constexpr const char* SPEECH_Thesoundofthedooropeningitseemstobetheroombelow = "SPEECH_Thesoundofthedooropeningitseemstobetheroombelow";
    static constexpr const char* SPEECH_Hereitisnowbacktothosedoor = "SPEECH_Hereitisnowbacktothosedoor";
    static constexpr const char* SPEECH_runinthedirectionofthebluearrow = "SPEECH_runinthedirectionofthebluearrow";
    static constexpr const char* SPEECH_socanonlymovewhentheeyesofsnailpulltothesidesandstopwhenitsstandparallel = "SPEECH_socanonlymovewhentheeyesofsnailpulltothesidesandstopwhenitsstandparallel";
    // Spaces and apostrophes are left out of the keys, so a key is not fit for display; the words
    // shown come from the text table.
    static constexpr const char* SPEECH_Itstoodarkhereonlytheleftbuttonisactive = "SPEECH_Itstoodarkhereonlytheleftbuttonisactive";
    static constexpr const char* SPEECH_Whatthe = "SPEECH_Whatthe";
    static constexpr const char* SPEECH_Bringthebirdtothenestbeforecontinuecatching = "SPEECH_Bringthebirdtothenestbeforecontinuecatching";
    // Starts with a capital L, while the line about the cyan liquid starts with a small one. The
    // keys follow no single rule for case, so copy them exactly.
    static constexpr const char* SPEECH_LookslikeIllhavetojumpalot = "SPEECH_LookslikeIllhavetojumpalot";
    static constexpr const char* SPEECH_1236babybirdAndIcanonlybring1birdatatimeGreat = "SPEECH_1236babybirdAndIcanonlybring1birdatatimeGreat";
    static constexpr const char* SPEECH_Thissyringeisforspecimencollection = "SPEECH_Thissyringeisforspecimencollection";
    static constexpr const char* SPEECH_Thisislittleonesinthepaper = "SPEECH_Thisislittleonesinthepaper";
    static constexpr const char* SPEECH_wowisitstillalive = "SPEECH_wowisitstillalive";
    static constexpr const char* SPEECH_lookslikethatcyanliquidneedstobeputinthisjar = "SPEECH_lookslikethatcyanliquidneedstobeputinthisjar";
    static constexpr const char* SPEECH_Whyisthereanumberhere = "SPEECH_Whyisthereanumberhere";
    static constexpr const char* SPEECH_4numberpasswordlock = "SPEECH_4numberpasswordlock";
    static constexpr const char* SPEECH_Thisrocketisitforthecannonoutthere = "SPEECH_Thisrocketisitforthecannonoutthere";
    // A line added after this one must also go into the array below. If it is left out, the code
    // still compiles, but the check that the text table is complete does not cover the new key.
    // The array takes its length from its entries, so no count needs updating.
    static constexpr const char* SPEECH_HerewegoHopeitwillleavesomethingforme = "SPEECH_HerewegoHopeitwillleavesomethingforme";
    /// Every thought line's key, for the check that the text table has them all.
    static constexpr const char* SPEECH_KEYS[] = {
        SPEECH_HuhWhatsthissound,
        SPEECH_THTHUDRATOVINNowayRUN,
        SPEECH_3Buttonand3hmm3buildingsFrontLeftorRIGHT,
        SPEECH_havesomethingdownthere,
        SPEECH_Aretherankimageonthewallrelatedtothesedesks,
        SPEECH_somethingiscomingisitthatbluemonsterStarttheelevatorNOW,
        SPEECH_AKeycardbutitisntlightblue,
        SPEECH_Lightbluedoorthisseemstobetheplacetheloudspeakermentioned,
        SPEECH_Thesearrowsarefordirections,
        SPEECH_herewrittenthattopayattentiontotheelectricwires,
        SPEECH_Thesenumberareordinalnumbersornot,
        SPEECH_Thesoundofthedooropeningitseemstobetheroombelow,
        SPEECH_Hereitisnowbacktothosedoor,
        SPEECH_runinthedirectionofthebluearrow,
        SPEECH_socanonlymovewhentheeyesofsnailpulltothesidesandstopwhenitsstandparallel,
        SPEECH_Itstoodarkhereonlytheleftbuttonisactive,
        SPEECH_Whatthe,
        SPEECH_Bringthebirdtothenestbeforecontinuecatching,
        SPEECH_LookslikeIllhavetojumpalot,
        SPEECH_1236babybirdAndIcanonlybring1birdatatimeGreat,
        SPEECH_Thissyringeisforspecimencollection,
        SPEECH_Thisislittleonesinthepaper,
        SPEECH_wowisitstillalive,
        SPEECH_lookslikethatcyanliquidneedstobeputinthisjar,
        SPEECH_Whyisthereanumberhere,
        SPEECH_4numberpasswordlock,
        SPEECH_Thisrocketisitforthecannonoutthere,
        SPEECH_HerewegoHopeitwillleavesomethingforme,
    };
};

}  // namespace game
