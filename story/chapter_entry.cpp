// Chapter entry: a fresh stage, chapter play reset, the local players placed
// at the start (or at a later region's gate), the era's music and the
// opening radio lines. Also the radio queue's door and the region lines.
#include "core/env.hpp"
#include "core/game.hpp"
#include "core/stable_math.hpp"
#include "play/magic.hpp"
#include "story/radio_lines.hpp"
#include "ui/key_hints.hpp"
#include "world/stages.hpp"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float playerSpread = 1.5f;      // split screen: players this far either side of the start
constexpr float regionBannerTime = 4.0f;  // seconds the region banner shows at a later start

bool platformExists(const Level& level, int id)
{
    return id >= 0 && id < static_cast<int>(level.platforms.size());
}

// Relics found before in this slot are already taken.
void markFoundRelics(Level& level, std::int64_t mask)
{
    for (Relic& relic : level.relics)
    {
        const int bit = ((relic.id % 64) + 64) % 64;
        if ((static_cast<std::uint64_t>(mask) >> bit) & 1u)
            relic.found = true;
    }
}

// Guardians beaten in the case in progress stay beaten; the boss route opens
// on a replay, on a stage with one arena, once every guardian is beaten, or
// for a start in the boss region itself: "Where to?" offers that start only
// where the region is open (in the No Save game always), and a hero set down
// before a sunk bridge there could go nowhere.
void restoreGuardians(Level& level, const SaveSlot* slot, int chapterIndex, bool bossRegionStart)
{
    const int guardians = std::max(static_cast<int>(level.arenas.size()) - 1, 0);
    if (slot && slot->inProgress == chapterIndex && slot->casesDone <= chapterIndex)
    {
        for (int i = 0; i < std::min(guardians, 4); ++i)
        {
            if ((slot->guardianBits >> i) & 1)
                level.arenas[i].beaten = true;
        }
    }

    bool allBeaten = true;
    for (int i = 0; i < guardians; ++i)
        allBeaten = allBeaten && level.arenas[i].beaten;
    const bool replay = slot && slot->casesDone > chapterIndex;
    if (!replay && !bossRegionStart && level.arenas.size() > 1 && !allBeaten)
        return;
    for (int id : level.bridgeSteps)
    {
        if (!platformExists(level, id))
            continue;
        Platform& step = level.platforms[id];
        step.dormant = false;
        step.dip = 0.0f;
        step.pos = step.base;
    }
}

} // namespace

void ZentTimewheel::enterChapter(int chapterIndex, int startRegionIndex)
{
    hubState.inHourkeep = false;
    chapter = std::clamp(chapterIndex, 0, caseCount - 1);
    level = buildLevel(chapter);
    if (!(scenarioMode && getEnv("ZENTTW_NOSPICE") == "1"))
        level.spice();
    markFoundRelics(level, currentRelicMask());

    resetChapterPlay();
    const int r = std::clamp(startRegionIndex, 0, static_cast<int>(level.regions.size()));
    chapterPlay.startRegion = r;

    Vec3 start = level.start;
    Vec3 facingTarget = start + Vec3{0.0f, 0.0f, 1.0f};
    if (level.route.size() > 1 && platformExists(level, level.route[1]))
        facingTarget = level.platforms[level.route[1]].pos;
    chapterPlay.atCrossroads = true;
    const bool bossRegionStart = r > 0 && r == static_cast<int>(level.regions.size());
    restoreGuardians(level, currentSave >= 0 ? &saves[currentSave] : nullptr, chapter, bossRegionStart);

    if (r > 0 && r - 1 < static_cast<int>(level.regionStarts.size()))
    {
        const int startIndex = level.regionStarts[r - 1];
        const int pad = startIndex >= 0 && startIndex < static_cast<int>(level.route.size()) ? level.route[startIndex] : -1;
        if (platformExists(level, pad))
            start = level.platforms[pad].pos + Vec3{0.0f, 0.05f, 0.0f};
        if (platformExists(level, level.regions[r - 1].platform))
            facingTarget = level.platforms[level.regions[r - 1].platform].pos;
        // A later start is in that region, not at the Crossroads: its banner,
        // its radio lines and "Restart region" all go by it.
        chapterPlay.region = r - 1;
        chapterPlay.atCrossroads = false;
        hudTimers.regionBanner = regionBannerTime;
    }
    chapterPlay.checkpoint = start;
    placeLocalPlayers(start, stableAtan2(facingTarget.x - start.x, facingTarget.z - start.z));
    selectPlayerView(0);

    // The menu cursor is left where it was.
    switchScreen(Screen::Play, ScreenFresh::Clock);
    playMusic("verse" + std::to_string(level.era));

    radio.clear();
    radioTime = 0.0f;
    const bool trustPerk = progress().relations[0] >= 4;
    if (trustPerk)
    {
        for (Character& player : localPlayers)
        {
            ++player.state.hearts;
            ++player.state.maxHearts;
        }
    }
    if (r > 0)
    {
        radioRegionIntro(r - 1);
        return;
    }

    ChapterEntryFacts facts;
    facts.chapter = chapter;
    facts.trustPerk = trustPerk;
    facts.memoryBits = progress().answerBits;
    if (currentSave >= 0)
    {
        for (const SpellInfo& spell : spellTable())
        {
            if (spell.casesRequired > 0 && spell.casesRequired == saves[currentSave].casesDone)
                facts.lessons.push_back(SpellLesson{spell.name, spell.colour});
        }
    }
    facts.caseTitle = caseTable()[chapter].title;
    facts.eraName = eraTable()[std::clamp(level.era, 0, eraCount - 1)].name;
    facts.spellKeys = spellKeysSpoken(controls, keyNaming());
    facts.bookKey = spellBookKeySpoken(controls, keyNaming());
    for (const RadioLine& line : chapterEntryLines(facts))
        pushRadio(line.speaker, line.text);
}

// Everything chapter play counts or times starts again from nothing, the
// HUD's timers with it (a mastery toast of the last chapter would lie over
// this one's title). The golden kit's bridge warning is no chapter's: it runs
// on across chapter entry.
void ZentTimewheel::resetChapterPlay()
{
    chapterPlay = ChapterPlay{};
    chapterPlay.sparksPlaced = static_cast<int>(level.sparks.size());
    resetArenaFights();
    resetMagicEffects();
    hubState = HubState{};

    const HudTimers kept = hudTimers;
    hudTimers = HudTimers{};
    hudTimers.bridgeMessageTime = kept.bridgeMessageTime;
    hudTimers.bridgeMessagePlayer = kept.bridgeMessagePlayer;
}

// Both local players start fresh at the start point (split either side of
// it with two players), facing `yaw`, their cameras behind them.
void ZentTimewheel::placeLocalPlayers(const Vec3& start, float yaw)
{
    localPlayers[0].hero = hero;
    localPlayers[1].hero = player2Hero;
    for (int p = 0; p < 2; ++p)
    {
        Character& player = localPlayers[p];
        player.state = CharacterState{};
        applyMastery(player.state, player.hero);
        player.state.position = start;
        if (splitScreen)
            player.state.position.x += p == 0 ? -playerSpread : playerSpread;
        player.state.facing = yaw;
        player.camera.yaw = yaw;
        player.camera.zoom = 0.0f;
        player.camera.pitchOffset = 0.0f;
        player.camera.target = player.state.position + Vec3{0.0f, 1.4f, 0.0f};
    }
}

void ZentTimewheel::pushRadio(const std::string& speaker, const std::string& text)
{
    // Scenario runs keep the radio quiet except where a scenario reads it.
    if (scenarioMode && scenarioName != "bot" && scenarioName != "story")
        return;
    if (static_cast<int>(radio.size()) >= radioQueueCap)
        return;
    radio.push_back(RadioLine{speaker, text});
}

void ZentTimewheel::radioRegionIntro(int regionIndex)
{
    const bool known = regionIndex >= 0 && regionIndex < static_cast<int>(level.regions.size());
    const int kind = known ? level.regions[regionIndex].kind : 0;
    const std::string name = known ? level.regions[regionIndex].name : std::string();
    const std::string heroName = heroTable()[std::clamp(hero, 0, heroRowCount - 1)].name;
    const std::string bossName = bossTable()[std::clamp(chapter, 0, caseCount - 1)].name;
    for (const RadioLine& line : regionIntroLines(regionIndex, kind, name, heroName, bossName))
        pushRadio(line.speaker, line.text);
}
