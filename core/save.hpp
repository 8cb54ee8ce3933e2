// The per-user save folder and the records kept in it: settings, the three
// save slots and the relic masks. Files are small one-line text files,
// written whole the moment their data changes and read tolerantly. Every
// write into the folder goes through writeSaveFile, which keeps a failed
// write to try again and tells the game about it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class FolderHandle;

struct Settings
{
    int musicVolume = 70;     // 0..100
    int soundVolume = 70;     // 0..100
    bool fullscreen = false;  // the window covers the desktop
    bool debug = false;       // the debug mode is on

    // Writes settings.txt through writeSaveFile; false when that failed.
    bool save() const;
};

// The range of a relationship meter; a slot file's values are clamped into it.
constexpr int relationMin = -5;
constexpr int relationMax = 10;

struct SaveSlot
{
    bool exists = false;                  // a slot file with its first five values was read
    int casesDone = 0;                    // cases completed, 0..20
    int lostSeconds = 0;                  // bit c: the Lost Second of chapter c was taken
    std::int64_t bankedSparks = 0;        // sparks banked at the end of chapters
    int hero = 0;                         // hero last played
    bool finished = false;                // the last chapter was completed
    int inProgress = -1;                  // chapter whose guardians `guardianBits` holds; -1 none
    int guardianBits = 0;                 // 0..15, one bit per guardian beaten
    int eraShards = 0;                    // bit e: the Era Shard of era e was won
    int choice = 0;                       // The Choice: 0 not made, 1 set free, 2 kept
    std::array<int, 4> relations{};       // Ozz, Vex, Elder Sl, team; each relationMin..relationMax
    int answerBits = 0;                   // remembered story answers
    std::string answers = std::string(20, '-');  // one character per case: '-' or the answer digit
    int hubFlags = 0;                     // bit 0: multiversal magic awakened
    std::array<int, 3> spells{0, 1, 2};   // carried spells, spell index or -1 for empty
};

constexpr int slotCount = 3;

// The files the game keeps in the save folder, by name. Every writer takes
// its file's name from here, and start-up clears left-over temporaries of
// these files only: with no per-user folder the save folder is the program's
// own, and a player may keep files of their own in either.
namespace savefile
{
constexpr std::string_view settings = "settings.txt";
constexpr std::string_view controls = "controls.txt";
constexpr std::array<std::string_view, slotCount> slots{"slot1.txt", "slot2.txt", "slot3.txt"};
constexpr std::array<std::string_view, slotCount> relics{"relics1.txt", "relics2.txt", "relics3.txt"};
constexpr std::string_view mastery = "mastery.txt";
constexpr std::string_view testMastery = "test_mastery.txt";   // a scenario run's
constexpr std::string_view playerName = "player_name.txt";
constexpr std::string_view lock = "save.lock";       // taken by every copy merging a file
constexpr std::string_view relays = "relays.txt";    // the player's own; the game only reads it
constexpr std::array<std::string_view, 12> all{settings, controls,  slots[0], slots[1],    slots[2],   relics[0],
                                               relics[1], relics[2], mastery,  testMastery, playerName, lock};
} // namespace savefile

// Why a save did not land, and whether trying again can help as things stand.
struct SaveProblem
{
    std::string why;          // "the disk is full", "a folder stands where it goes", ...
    bool retryHelps = true;   // false: it cannot land until the player changes something
};

// A save file that did not read whole: a value that is not one, or a first
// group cut short. The game went on from defaults for what it could not read,
// and a copy of the file was kept aside (written whole) before anything could
// replace it.
struct DamagedFile
{
    std::string path;     // the damaged file
    std::string keptAs;   // the copy's file name beside it; empty when none could be made
};

// What the game knows of its save folder and its writes: the folder held
// open, the folders refused and the files told about, the writes waiting to
// be tried again, the failures and damaged files not yet shown. It belongs to
// the game that made it (a member of ZentTimewheel) and goes with it. While
// one lives, the functions below use the one made last; with none, each call
// gets a fresh one of its own, so a failed write then waits nowhere.
class SaveFiles
{
public:
    SaveFiles();
    ~SaveFiles();
    SaveFiles(const SaveFiles&) = delete;
    SaveFiles& operator=(const SaveFiles&) = delete;

    struct State;

private:
    friend class SaveStateInUse;
    std::unique_ptr<State> state;
    SaveFiles* older = nullptr;   // the one that was in use before this one
};

// The path of a file of the save folder (see saveDir).
std::string savePath(std::string_view fileName);

// The save folder: "<base>/ZentTimewheel/" ("ZentTimewheelTest" in a scenario
// run), where base is APPDATA, else $XDG_DATA_HOME, else ~/.local/share.
// With no base a normal run uses the working folder itself ("./"), while a
// scenario run makes a private folder under the system's temporary folder
// once, says where on stderr, keeps to it and removes it when the game ends
// (it is the game's SaveFiles'): a test run never shares a folder with a
// player's files.
// Every call makes sure the folder is held open (see saveFolder), made with
// its parents when missing, and returns its path.
std::string saveDir();

// The save folder held open. Its path is walked name by name under the rule
// of a scenario run's output folder (openOwnFolder), and more: every folder
// on the way must keep its names from other users (WayRule::Steady), so no
// one else can move the save folder away and have the game make a new one.
// Another user's link on the way, a folder on the way that another user may
// change, or a save folder of another user or that others may write in is
// refused, said once on the error output, and a closed handle returned; the
// game then reads nothing there and its saves fail. Held until its path
// names another folder (deleted, moved, or another base), then walked again.
std::shared_ptr<const FolderHandle> saveFolder();

// Reads a file of the save folder: only a plain file of the player's own (with
// no other name unless the folder is closed to others), never through a link. Anything else under the name reads as
// missing and is said once on the error output.
bool readSaveFile(std::string_view name, std::string& text);
// The same for `name` in an open folder; `path` names it when it is refused.
bool readOwnSaveFile(int folder, const std::string& name, const std::string& path, std::string& text);
// Removes a file of the save folder when it is a plain file of the player's own.
void removeSaveFile(std::string_view name);
// Says once (per path) on the error output that a file is left alone, and why.
void tellFileLeftAlone(const std::string& path, const std::string& problem);

// What a merge makes of the text on disk and the game's own.
struct MergedText
{
    std::string text;           // what the file is written with
    bool diskReadWhole = true;  // the text on disk read whole; if not, a copy of it is kept aside first
};
// Makes the text a save file is written with from the text on disk (empty
// when there is none) and the game's own; for files two copies of the game
// may both add to.
using SaveMerge = MergedText (*)(const std::string& onDisk, const std::string& mine);

// Writes a file of the save folder whole (settings, bindings, slots, relics,
// mastery, the player's name). A write that fails leaves the old file as it
// was; its text is kept and written again at the next save of any file, the
// next save point, and at exit (a newer text for the same file replaces it).
// With a merge, every try merges with what is on disk at that moment, under
// the folder's save lock; nothing waits for the lock here: a write that finds
// it held by another copy waits in the queue. A save lock that cannot be used
// is named on the error output and the merge goes on without it. Only a
// plain file of the player's own is merged with or replaced: anything else
// under the name (a link, another user's file, a second name of a file) is
// left as it is and said once, and the write fails. A file of the save
// folder is written in the folder held open (saveFolder). Every failed try
// is queued for the game to report. Main thread only.
bool writeSaveFile(const std::string& path, const std::string& text, SaveMerge merge = nullptr);
// The same for a file the game keeps outside the save folder (a scenario
// run's files in the folders it was given): made by `name` in an open
// folder, so nothing done to the folder's path moves it, and kept waiting by
// `path`. A link or another user's file under the name is left alone and the
// write fails (writeOwnFileWholeIn).
bool writeSaveFileIn(std::shared_ptr<const FolderHandle> folder, const std::string& name, const std::string& path,
                     const std::string& text);

struct SaveFailure
{
    std::string path;     // the file that failed
    bool again = false;   // the file was already waiting: an earlier try failed too
    SaveProblem problem;  // why
};
// The failures queued by writeSaveFile and not yet taken, one per file,
// oldest first; at most saveFailureCap are kept. A file's entry goes when the
// file saves or its waiting write is dropped.
std::vector<SaveFailure> saveFailures();
// Those failures, emptying the queue.
std::vector<SaveFailure> takeSaveFailures();
constexpr std::size_t saveFailureCap = 16;
// The file's write failed and waits for the next save point.
bool saveIsWaiting(const std::string& path);
// Forgets a file's waiting write, for a file deleted on purpose.
void dropWaitingSave(const std::string& path);
// The last try at exit (and at Quit): every waiting write once more, a merge
// waiting for another copy's hold of the save lock as long as one write can
// take (ten seconds at most in all). Returns the paths that still wait.
std::vector<std::string> writeWaitingSaves();
// Every waiting write tried once more, waiting for nothing: what Quit and its
// dialog do each frame. Returns the paths that still wait.
std::vector<std::string> tryWaitingSaves();
// Why a waiting write did not land at its last try.
SaveProblem waitingSaveProblem(const std::string& path);
// Tries again, without waiting, the writes that found the save lock held by
// another copy of the game; the game calls it every frame. A lock held for
// longer than a write can take counts as a failure.
void retryBusySaves();
// The paths of the writes that wait, in path order.
std::vector<std::string> waitingSaves();
// A file of the save folder that did not read whole: a copy of `text` is
// kept beside it under a name of its own, and the file is named once on the
// error output and queued for the screen (takeDamagedFiles). False when no
// copy could be made.
bool keepDamagedSaveFile(std::string_view name, const std::string& text);
// The damaged files not yet shown, emptying the queue.
std::vector<DamagedFile> takeDamagedFiles();
// The file name of a save path, for notices and the run log.
std::string saveFileName(const std::string& path);

std::string slotPath(int slot);
std::string relicsPath(int slot);

Settings loadSettings();
// The readers of the one-line files: each value read is clamped to its range
// and anything unreadable keeps its default; `whole`, when given, says
// whether the text read whole (every value a value of its kind, none left
// over; a text that just ends early, as an older game's did, is whole).
Settings readSettings(const std::string& text, bool* whole = nullptr);
std::string writeSettings(const Settings& settings);

SaveSlot loadSlot(int slot);
// A slot whose first five values do not all read is no game at all: the
// fresh slot, whatever part of them did read.
SaveSlot readSlot(const std::string& text, bool* whole = nullptr);
std::string writeSlotText(const SaveSlot& save);
// Writes a slot file; a negative slot (the No Save game) writes nothing and
// counts as saved. False when the write failed.
bool writeSlot(int slot, const SaveSlot& save);

// The relic mask of a slot: a missing file or one that does not start with a
// number reads as 0.
std::int64_t loadRelicMask(int slot);
std::int64_t readRelicMask(const std::string& text, bool* whole = nullptr);
bool writeRelicMask(int slot, std::int64_t mask);

// Deletes a slot's save and relic files, and any write of them still waiting;
// a missing file is no error.
void eraseSlotFiles(int slot);

// The blank-separated words of a save file's text.
std::vector<std::string_view> saveTokens(std::string_view text);
// A whole word as a decimal number (a sign allowed) that fits 64 bits; false
// for anything else, with `value` left as it was.
bool readWholeNumber(std::string_view token, std::int64_t& value);

// Number of set bits among bits 0..19.
int countBits20(int mask);
