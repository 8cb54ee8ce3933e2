// Save folder, settings.txt, slot files and relic files. Every value read is
// clamped to its range; anything unreadable keeps its default.
#include "core/save.hpp"

#include "core/env.hpp"
#include "core/files.hpp"

#include <algorithm>
#include <bitset>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace
{

// Rows of the hero table: a saved hero index is clamped into it.
constexpr int heroRows = 25;
constexpr int chapterCount = 20;
constexpr int chapterMask = (1 << chapterCount) - 1;   // one Lost Second bit per chapter
constexpr int eraMask = (1 << 10) - 1;                 // one Era Shard bit per era
// Far beyond what twenty chapters can bank, far below what a sum overflows.
constexpr std::int64_t maxBankedSparks = 1000000000000LL;

std::string baseFolder()
{
    const std::string appData = getEnv("APPDATA");
    if (!appData.empty())
        return appData;
    const std::string xdg = getEnv("XDG_DATA_HOME");
    if (!xdg.empty())
        return xdg;
    const std::string home = getEnv("HOME");
    if (!home.empty())
        return home + "/.local/share";
    return std::string();
}

} // namespace

std::string saveDir()
{
    const std::string base = baseFolder();
    if (base.empty())
        return "./";
    const bool scenario = !getEnv("ZENTTW_TEST").empty();
    const std::string folder = base + (scenario ? "/ZentTimewheelTest" : "/ZentTimewheel");
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return folder + "/";
}

std::string slotPath(int slot)
{
    return saveDir() + "slot" + std::to_string(slot + 1) + ".txt";
}

std::string relicsPath(int slot)
{
    return saveDir() + "relics" + std::to_string(slot + 1) + ".txt";
}

Settings readSettings(const std::string& text)
{
    Settings settings;
    std::istringstream in(text);
    int music = 0, sound = 0, fullscreen = 0, debug = 0;
    if (in >> music)
    {
        settings.musicVolume = music;
        if (in >> sound)
        {
            settings.soundVolume = sound;
            if (in >> fullscreen)
            {
                settings.fullscreen = fullscreen != 0;
                settings.debug = (in >> debug) && debug != 0;
            }
        }
    }
    settings.musicVolume = std::clamp(settings.musicVolume, 0, 100);
    settings.soundVolume = std::clamp(settings.soundVolume, 0, 100);
    return settings;
}

std::string writeSettings(const Settings& settings)
{
    std::ostringstream out;
    out << settings.musicVolume << ' ' << settings.soundVolume << ' ' << (settings.fullscreen ? 1 : 0)
        << ' ' << (settings.debug ? 1 : 0);
    return out.str();
}

Settings loadSettings()
{
    std::string text;
    readFileWhole(saveDir() + "settings.txt", text);
    return readSettings(text);
}

void Settings::save() const
{
    writeFileWhole(saveDir() + "settings.txt", writeSettings(*this));
}

SaveSlot readSlot(const std::string& text)
{
    SaveSlot save;
    std::istringstream in(text);

    // Core group: without all five values the slot does not exist.
    int finished = 0;
    if (!(in >> save.casesDone >> save.lostSeconds >> save.bankedSparks >> save.hero >> finished))
        return save;
    save.exists = true;
    save.finished = finished != 0;
    save.casesDone = std::clamp(save.casesDone, 0, 20);
    save.hero = std::clamp(save.hero, 0, heroRows - 1);

    // Progress group: all three or none.
    int inProgress = -1, guardianBits = 0, eraShards = 0;
    if (in >> inProgress >> guardianBits >> eraShards)
    {
        save.inProgress = inProgress;
        save.guardianBits = guardianBits;
        save.eraShards = eraShards;
    }

    // Each later value falls back on its own; a failed read fails the rest.
    auto readOr = [&in](int fallback) {
        int value = 0;
        return (in >> value) ? value : fallback;
    };
    save.choice = std::clamp(readOr(0), 0, 2);
    for (int& relation : save.relations)
        relation = readOr(0);
    save.answerBits = readOr(0);
    // An answers string of another length (an older file) is cut or padded to 20.
    std::string answers;
    if (in >> answers)
    {
        answers.resize(20, '-');
        save.answers = answers;
    }
    save.hubFlags = readOr(0);
    for (int& spell : save.spells)
    {
        int value = 0;
        if (in >> value)
            spell = std::clamp(value, -1, 14);
        if (spell > 10)
            spell = -1;
    }
    save.guardianBits = std::clamp(save.guardianBits, 0, 15);

    // A hand-edited file may hold anything an int takes. Every value that the
    // game adds to, counts up from or shows is brought into its range here,
    // so no later sum can overflow: bit masks keep their meaningful bits, a
    // chapter in progress that names no chapter means none.
    save.lostSeconds &= chapterMask;
    save.eraShards &= eraMask;
    save.bankedSparks = std::clamp<std::int64_t>(save.bankedSparks, 0, maxBankedSparks);
    if (save.inProgress < -1 || save.inProgress >= chapterCount)
    {
        save.inProgress = -1;
        save.guardianBits = 0;
    }
    for (int& relation : save.relations)
        relation = std::clamp(relation, relationMin, relationMax);
    return save;
}

std::string writeSlotText(const SaveSlot& save)
{
    std::ostringstream out;
    out << save.casesDone << ' ' << save.lostSeconds << ' ' << save.bankedSparks << ' ' << save.hero << ' '
        << (save.finished ? 1 : 0) << ' ' << save.inProgress << ' ' << save.guardianBits << ' '
        << save.eraShards << ' ' << save.choice;
    for (int relation : save.relations)
        out << ' ' << relation;
    out << ' ' << save.answerBits << ' ' << save.answers << ' ' << save.hubFlags;
    for (int spell : save.spells)
        out << ' ' << spell;
    return out.str();
}

SaveSlot loadSlot(int slot)
{
    std::string text;
    if (!readFileWhole(slotPath(slot), text))
        return SaveSlot{};
    return readSlot(text);
}

void writeSlot(int slot, const SaveSlot& save)
{
    if (slot < 0 || slot >= slotCount)
        return;
    writeFileWhole(slotPath(slot), writeSlotText(save));
}

std::int64_t readRelicMask(const std::string& text)
{
    std::istringstream in(text);
    long long mask = 0;
    if (!(in >> mask))
        return 0;
    return mask;
}

std::int64_t loadRelicMask(int slot)
{
    std::string text;
    if (!readFileWhole(relicsPath(slot), text))
        return 0;
    return readRelicMask(text);
}

void writeRelicMask(int slot, std::int64_t mask)
{
    if (slot < 0 || slot >= slotCount)
        return;
    writeFileWhole(relicsPath(slot), std::to_string(mask));
}

void eraseSlotFiles(int slot)
{
    if (slot < 0 || slot >= slotCount)
        return;
    std::remove(slotPath(slot).c_str());
    std::remove(relicsPath(slot).c_str());
}

int countBits20(int mask)
{
    return static_cast<int>(std::bitset<20>(static_cast<unsigned>(mask) & 0xFFFFFu).count());
}
