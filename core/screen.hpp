// The top-level screen state. The numbers are fixed: scenario logs print them.
#pragma once

enum class Screen
{
    Title,            // 0
    SaveSelect,       // 1
    ChapterSelect,    // 2
    HeroSelect,       // 3
    StoryScene,       // 4
    Play,             // 5
    Pause,            // 6
    ChapterClear,     // 7
    Credits,          // 8
    SettingsScreen,   // 9
    Epilogue,         // 10
    HubMap,           // 11
    SpecialStage,     // 12
    MasteryScreen,    // 13
    ControlsMenu,     // 14
    Intro,            // 15
    TheChoice,        // 16
    EpisodeEnd,       // 17
    SpellBook,        // 18
    MultiplayerMenu,  // 19
    Lobby,            // 20
    MatchResults,     // 21
};

constexpr int screenCount = 22;

// What a plain screen switch starts afresh besides the screen value.
enum class ScreenFresh
{
    Everything,  // screen time, menu cursor and erase state
    Clock,       // the screen time only: play begins with the menu cursor left where it was
    Nothing,     // the value only: resumed play keeps its screen time running
};

// The music track a screen switch asks for; empty keeps what is playing.
const char* screenMusic(Screen screen);

// The screens drawn over the 3D world of play: Play, and play frozen behind
// Pause, the Spell Book or ChapterClear.
bool showsWorld(Screen screen);
