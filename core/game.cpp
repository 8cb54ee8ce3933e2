// The game object's life: construction, start-up, one frame of the main loop
// and shut-down. The update and the screen switch live in core/update.cpp.
#include "core/game.hpp"

#include "audio/music.hpp"
#include "audio/sound_bank.hpp"
#include "core/env.hpp"
#include "core/files.hpp"
#include "core/sfml_compat.hpp"
#include "core/window.hpp"

#include <SFML/Graphics/Sprite.hpp>
#include <SFML/System/Sleep.hpp>
#include <SFML/Window/Event.hpp>

#include <algorithm>
#include <filesystem>
#include <iostream>

float frameStep(float elapsedSeconds, bool scenarioMode)
{
    if (scenarioMode)
        return 1.0f / 60.0f;
    return std::clamp(elapsedSeconds, 0.0f, 0.05f);
}

float matchClockStep(float elapsedSeconds, bool scenarioMode)
{
    if (scenarioMode)
        return 1.0f / 60.0f;
    return std::max(elapsedSeconds, 0.0f);
}

float wallClockWait(long long frames, float wallSeconds)
{
    const double ahead = static_cast<double>(frames) / 60.0 - static_cast<double>(wallSeconds);
    return ahead > 0.0 ? static_cast<float>(ahead) : 0.0f;
}

long long pacedFrameCount(long long frames, float wallSeconds)
{
    return std::max(frames + 1, static_cast<long long>(static_cast<double>(wallSeconds) * 60.0));
}

std::vector<std::string> defaultFontPaths()
{
    return {
        "C:/Windows/Fonts/arialbd.ttf",
        "C:/Windows/Fonts/arial.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    };
}

ZentTimewheel::ZentTimewheel(const std::string& name)
    : scenarioName(name), scenarioMode(!name.empty())
{
    // A copy of the game that died in the middle of a save left its
    // temporary file behind; nobody else will ever clear it.
    const std::shared_ptr<const FolderHandle> folder = saveFolder();
    if (folder->isOpen())
        removeStaleTemporariesIn(folder->get(), [](std::string_view file) {
            return std::find(savefile::all.begin(), savefile::all.end(), file) != savefile::all.end();
        });
    settings = loadSettings();
    setupControls();
    for (int slot = 0; slot < slotCount; ++slot)
        saves[slot] = loadSlot(slot);
    std::string relays;
    mpSession.relays = readSaveFile(savefile::relays, relays) ? mp::readRelayTable(relays) : mp::defaultRelayTable();
    // The generator's only seeding: play randomness repeats from run to run.
    rng.seed(12345);
}

ZentTimewheel::~ZentTimewheel()
{
    closeSaves();
}

// Quitting never loses a mastery gain that waits for its write, nor a save
// that failed earlier and waits for another try. The end of a run closes the
// saves first, to know what its exit status is; a game object that is just
// destroyed closes them then.
bool ZentTimewheel::closeSaves()
{
    if (!savesClosed)
    {
        flushMastery();
        savesClosed = reportSavesAtExit();
    }
    return *savesClosed;
}

bool ZentTimewheel::openFont()
{
    measuredTexts.clear();
    for (const std::string& path : fontPaths)
    {
        std::error_code error;
        if (std::filesystem::exists(path, error) && compat::openFont(font, path))
            return true;
    }
    return false;
}

bool ZentTimewheel::init()
{
    if (!openFont())
        return false;
    for (int slot = 0; slot < slotCount; ++slot)
        relicMasks[slot] = loadRelicMask(slot);

    if (scenarioMode)
    {
        const std::string outSetting = getEnv("ZENTTW_OUT");
        outDir = outSetting.empty() ? std::string(".") : outSetting;
        // A run whose log cannot be written would look like a silent success,
        // and a folder another user can put links in could turn the run's
        // files into writes over someone else's.
        // The folder is opened once here: the log and every shot are made
        // in that open folder, whatever becomes of its path later.
        const std::string folderProblem = prepareOutputFolder(outDir, outFolder);
        if (!folderProblem.empty())
        {
            std::cerr << "ZentTimewheel: " << folderProblem << "; the run stops\n";
            return false;
        }
        const std::string logProblem = log.open(outFolder.get(), "log.txt");
        if (!logProblem.empty())
        {
            std::cerr << "ZentTimewheel: cannot write the run log " << outDir << "/log.txt: " << logProblem
                      << "; the run stops\n";
            return false;
        }
        removeStaleTemporariesIn(outFolder.get(), isOutputFileName);
        renderTexture.emplace();
        if (!compat::makeRenderTexture(*renderTexture, 1280, 720, compat::contextSettings(24, 4)))
        {
            renderTexture.emplace();
            if (!compat::makeRenderTexture(*renderTexture, 1280, 720, compat::contextSettings(24, 0)))
                return false;
        }
        target = &*renderTexture;
        if (getEnv("ZENTTW_SHOW") == "1")
        {
            previewWindow.emplace();
            compat::openWindow(*previewWindow, false, 1280, 720, "ZentTimewheel - test run", sf::ContextSettings());
            centreOnScreen(*previewWindow);
            previewWindow->setFramerateLimit(60);
        }
        // Without a preview window nobody sees most frames: only the ones
        // saved as screenshots are drawn, when the shot is asked for. Drawing
        // reads the play state and changes none of it, so the run is the same.
        // The test harness can ask for every frame to be drawn, to show that
        // the two ways give the same log and the same pixels.
        drawsOnDemand = !previewWindow && getEnv("ZENTTW_EVERYFRAME") != "1";
    }
    else
    {
        createWindow();
    }

    // Sound: a normal run, or a scenario run that shows its preview window.
    // Without a sound device the game runs quietly, as a plain scenario run
    // does: no bank, no tracks, so the sound and music calls do nothing.
    if (!scenarioMode || previewWindow)
    {
        if (audioDeviceOpens())
        {
            sounds = std::make_unique<SoundBank>();
            buildSoundEffects(*sounds);
            registerMusic();
        }
        else
        {
            std::cerr << "No sound device could be opened; the game runs without sound." << std::endl;
        }
    }
    // The title song is synthesised on a worker thread while the first frames
    // are drawn, and the title music starts as soon as it is ready.
    if (!scenarioMode && music.count("title") != 0)
        music.at("title")->renderInBackground();

    switchScreen(Screen::Title);
    playMusic("title");
    keepsToWallClock = scenarioMode && scenarioName == "mp";
    frameClock.restart();
    wallClock.restart();
    return true;
}

void ZentTimewheel::frame()
{
    if (keepsToWallClock)
    {
        const float wall = wallClock.getElapsedTime().asSeconds();
        pacedFrames = pacedFrameCount(pacedFrames, wall);
        const float wait = wallClockWait(pacedFrames, wall);
        if (wait > 0.0f)
            sf::sleep(sf::seconds(wait));
    }
    const float elapsed = frameClock.restart().asSeconds();
    const float dt = frameStep(elapsed, scenarioMode);
    // A run that plays with other game processes keeps its match clock to
    // real time, as a player's game does: one that fell behind on a busy
    // machine would report times the others never saw pass.
    matchClockCut = matchClockStep(elapsed, scenarioMode && !keepsToWallClock) - dt;
    input = PlayerInput{};
    input2 = PlayerInput{};

    if (scenarioMode)
    {
        scenarioBeforeUpdate(dt);
    }
    else
    {
        pollInput();
    }
    if (!running)
        return;

    update(dt);
    frameDrawn = false;
    if (!drawsOnDemand)
        render();

    if (!scenarioMode)
    {
        if (window)
            window->display();
        updateMusic(music, currentMusic);
        return;
    }
    if (!previewWindow && !drawsOnDemand)
    {
        // Finishing each rasterised frame keeps the driver from queueing
        // every frame's commands until the next screenshot.
        renderTexture->display();
    }
    if (previewWindow)
    {
        bool closed = false;
        while (const std::optional<sf::Event> event = compat::pollEvent(*previewWindow))
            closed = closed || compat::isCloseRequest(*event);
        if (closed)
        {
            running = false;
            scenarioAfterFrame(dt);
            return;
        }
        renderTexture->display();
        previewWindow->clear(sf::Color::Black);
        previewWindow->draw(sf::Sprite(renderTexture->getTexture()));
        previewWindow->display();
    }
    scenarioAfterFrame(dt);
}
