// The game object. One ZentTimewheel owns all state; its methods are the
// game's operations, grouped below by the folder whose .cpp files hold them.
// Plain records live in headers of their own beside those files.
#pragma once

// The protocol, session and relay code in mp/net/ is built with ZENT_NET_LAYER
// and stays free of the game object; reaching this header from there is an error.
#ifdef ZENT_NET_LAYER
#error "mp/net/ code must not include the game object (core/game.hpp)"
#endif

#include "audio/sound_names.hpp"

#include "core/controls.hpp"
#include "core/current_character.hpp"
#include "core/debug_state.hpp"
#include "core/input.hpp"
#include "core/input_events.hpp"
#include "core/interface_view.hpp"
#include "core/save.hpp"
#include "core/screen.hpp"
#include "mp/match/arenas.hpp"
#include "mp/match/bots.hpp"
#include "mp/match/match_notes.hpp"
#include "mp/match/match_play.hpp"
#include "mp/match_hud.hpp"
#include "mp/net/session.hpp"
#include "play/challenges.hpp"
#include "play/chapter_play.hpp"
#include "play/character.hpp"
#include "play/boss.hpp"
#include "play/magic.hpp"
#include "play/mastery.hpp"
#include "play/particles.hpp"
#include "play/puzzles.hpp"
#include "play/shot.hpp"
#include "play/shard_stage.hpp"
#include "render/mesh.hpp"
#include "render/model_drawer.hpp"
#include "render/renderer.hpp"
#include "render/world_draw.hpp"
#include "scenario/output_folder.hpp"
#include "scenario/scenario_state.hpp"
#include "scenario/screenshot_writer.hpp"
#include "story/radio.hpp"
#include "world/content.hpp"
#include "world/level.hpp"
#include "ui/button.hpp"
#include "ui/drawn_item.hpp"
#include "ui/quit_dialog.hpp"
#include "ui/hud.hpp"
#include "ui/text_contrast.hpp"
#include "ui/text_fit.hpp"

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/View.hpp>
#include <SFML/System/Clock.hpp>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

// The time step of one frame: exactly 1/60 s in a scenario run, otherwise
// the measured time clamped to at most 0.05 s.
float frameStep(float elapsedSeconds, bool scenarioMode);
// The seconds a frame adds to a running match's clock: exactly 1/60 s in a
// scenario run that plays alone, otherwise the measured time whole. Players' finish times and
// the host's judging of them count real seconds on every game, however slow
// its frames, while the world steps by the clamped frame time.
float matchClockStep(float elapsedSeconds, bool scenarioMode);

// Seconds a frame waits so that `frames` steps of 1/60 s never run ahead of
// `wallSeconds` of real time; 0 when the run is behind or on time.
float wallClockWait(long long frames, float wallSeconds);
// The steps of 1/60 s a run kept to real time counts with the frame it steps
// `wallSeconds` in, after `frames`: one more, or, once it has fallen behind,
// as many as real time allows. It never hurries through the frames it
// missed, so its world, like a player's, moves no faster than real time.
long long pacedFrameCount(long long frames, float wallSeconds);

// Font files tried at start-up, in order: bold first, then regular.
std::vector<std::string> defaultFontPaths();

// The debug code typed into the title screen's code box (a build setting).
const char* debugCode();
// The debug panel's ten labels in key order (1..9, 0).
std::vector<std::string> debugPanelLabels(const controls::Controls& table);

struct SoundBank;
struct MusicTrack;

class ZentTimewheel
{
public:
    // core/game.cpp: construction, start-up, the frame and shut-down
    explicit ZentTimewheel(const std::string& scenarioName);
    ~ZentTimewheel();
    ZentTimewheel(const ZentTimewheel&) = delete;
    ZentTimewheel& operator=(const ZentTimewheel&) = delete;
    bool init();
    void frame();
    bool openFont();
    bool closeSaves();   // the last writes of the run, once; false when a save is lost

    // core/window.cpp: the game window and its full-screen toggle
    void createWindow();
    void toggleFullScreen();

    // core/poll_input.cpp: window events and devices into the input records
    void setupControls();
    void pollInput();
    void startInputFrame();                        // the events held back from the last frame first
    void onWindowEvent(const InputEvent& event);   // handled now, or held for the next frame
    void onInputEvent(const InputEvent& event);
    bool onControlsMenuEvent(const InputEvent& event);
    void onKeyPressed(const InputEvent& event);
    void onTextFieldKey(const InputEvent& event);  // a key while a multiplayer field is edited
    void onTouchEvent(const InputEvent& event);
    void touchBegan(int finger, float x, float y);
    void sampleInput(const DeviceState& devices);
    void updateMouseLook(const DeviceState& devices);
    void setMouseLook(bool on);

    // core/debug.cpp: the debug code box and the debug tools
    void openDebugCodeBox();
    void typeDebugCodeChar(std::uint32_t character);
    void checkDebugCode();
    void debugAction(int tool);
    bool debugToolsAllowed() const;  // debug setting on, No Save game, no match
    bool debugFlightOn() const;      // Fly is on and in force here
    bool debugInvincibleOn() const;  // Invincible is on and in force here

    // core/update.cpp: per-frame update, screen switch and the current character
    void update(float dt);
    void updateScreen(float dt);  // the dispatch of update by screen
    void setScreen(Screen next);
    void switchScreen(Screen next, ScreenFresh fresh = ScreenFresh::Everything);  // the plain switch: no set-up, no music
    int chapterCursorFor(int chapterIndex) const;
    int chapterAtCursor() const;
    void selectPlayerView(int player);    // local player `player` current from here on
    void makeCurrent(Character& character, int index);  // for good; CurrentCharacter does it for a scope
    int nearestPlayer(const Vec3& position) const;
    SaveSlot& progress();
    const SaveSlot& progress() const;
    bool usesSaveSlot() const;  // a save slot is in use, not the No Save game
    bool writeProgress();  // the current slot to its file, marked as existing; false when the write failed
    int routeChoice() const;             // The Choice of the save in use, or of the No Save game
    void setRouteChoice(int choice);
    int eraShardMask() const;            // Era Shard bits of the save in use, or of the No Save game

    // audio/game_audio.cpp: music tracks and the sound bank
    void playMusic(const std::string& name);
    void playSound(Sfx sound, float pitch);
    void applyMusicVolume();  // the settings' music volume on the playing track
    void registerMusic();

    // render/frame.cpp: the frame's passes, the era palette and the sky
    void render();
    int frameEra() const;
    void drawSky(const std::array<sf::Color, 6>& palette, int era);
    // render/cutscene_scene.cpp: the opening cutscene's 3D scene over its 2D sky
    void drawIntroScene(sf::Vector2u size);
    void drawIntroSky(sf::Vector2u size);
    const Mesh& introLensMesh();
    void drawIntroEye(Vec3 pos, float scale, float glow, float open, float red, float crack, float fade);
    // render/diorama.cpp: the era diorama behind the menus and the story characters
    void drawMenuBackdrop(sf::Vector2u size, int era);
    void drawStoryCharacter(const std::string& name, Vec3 position);
    // render/hub_figures.cpp: the hub's watchers and the Loom landmark
    Vec3 hubFigurePosition(int i) const;
    void drawHubFigures();
    void drawHubLandmark();
    // render/world_pass.cpp: the 3D pass of a stage and the hero pose
    void drawWorld(Viewport viewport, int player);
    HeroPose makePose() const;
    void drawCharacterEffects(const CharacterState& p);
    StageView stageView() const;
    // render/boss_effects.cpp: the boss's magic around it, after its model
    void drawBossEffects(const Boss& fighter);
    // render/magic_effects.cpp: bolts, each local player's spells, then the big spells
    void drawMagicEffects();
    void drawOwnSpells(const CharacterState& p);
    void drawWorldSpells();  // centred on the current character
    void drawStillpoint();
    void drawKaleidofold();
    void drawPrismLance();
    void drawMultiBurst();
    void drawEchoStorm();
    // render/golden_kit_effects.cpp: the breath puffs and the Domain Expansion
    void drawGoldenKit();
    // render/shard_stage_pass.cpp: the special stage's 3D pass
    void drawSpecialStage3D(Viewport viewport);
    void drawSpecialTrack();
    void drawSpecialItems();
    // render/challenge_props.cpp: the challenge props
    void drawProps();

    // play/play_update.cpp: the Play screen's step and the character swap
    void updatePlay(float dt);
    bool updatePlayKeys();                 // pause, Spell Book, debug panel; true ends the step
    void updatePlayTimers(float dt);
    void updateLocalPlayers(float dt);
    void updateWorldTouches(float dt, float worldDt, float enemyDt);
    void storePlayerView();                // writes the current input and camera back
    int localPlayerCount() const;
    // play/debug_tools.cpp
    void debugPlayAction(int tool);  // debug tools 3, 4, 5 and 7
    // play/particles.cpp
    void spawnParticles(const Vec3& position, sf::Color colour, int count, float speed, float size,
                        bool gravity);
    // play/camera.cpp
    void updateCamera(float dt);
    void updateCameraZooms();  // every local player's puzzle zoom, once a frame the world is shown
    void updateCameraZoom();   // the current character's
    void placeCamera(const Vec3& focusPoint, float yaw, float distance, float pitch);
    // play/controller.cpp, play/abilities.cpp, play/collision.cpp, play/rails.cpp
    void updatePlayer(float dt);
    void updateAbility(CharacterState& p, const PlayerWish& wish, float dt);
    void collidePlatforms(float dt);
    bool grindRail(CharacterState& p, float dt);
    // play/damage.cpp
    void hurtPlayer(const Vec3& from);
    void respawnAtCheckpoint();
    // play/enemies.cpp, play/enemy_contact.cpp, play/enemy_shots.cpp (enemies and shots)
    void updateEnemies(float dt);
    bool updateEnemyBehaviour(Enemy& enemy, float dt);  // the current character is the target
    void touchEnemy(int enemyIndex);                     // contact with the current character
    void defeatEnemy(int enemyIndex);                    // one hit; nothing on a dead enemy
    void shieldBlock(Enemy& enemy);
    void updateEnemyShots(float dt);
    void fireEnemyShot(const Vec3& from, const Vec3& toward, float speed, float radius, sf::Color colour);
    int clearShotsNear(const CharacterState& p, float radius);
    // play/boss.cpp (the arena fight: start, waves, the boss's frame, winning)
    bool bossPresent() const;              // a boss exists and is not gone
    bool bossWornOut() const;
    Vec3 bossPosition() const;
    Vec3 bossAimPoint() const;             // position + lift + size up
    float bossSize() const;
    void updateArenaFight(float dt, bool firstPlayer);
    void updateBossMotes();
    void startArenaFight(int arenaNumber);
    const Enemy* updateArenaWaves(float dt);  // the first living wave enemy, else null
    void updateBossFrame(float dt);
    void hurtByBoss();
    void winArenaFight();
    void saveGuardianWin();
    void resetArenaFights();               // no fight, no boss, no waves (chapter entry)
    // play/boss_hits.cpp (damage to the boss and the boss's magic)
    bool hitBoss(bool knockPlayer);
    bool hitBossInPlace();
    void wearBoss(float amount, sf::Color colour);
    void whiteStrike(int count);
    void updateBossMagic(Boss& caster, float dt, const Vec3& aim);
    void checkPlayerHitsOnBoss();
    // play/spell_table.cpp, play/magic.cpp, play/casting.cpp, play/spell_effects.cpp, play/bolts.cpp
    bool isSpellUnlocked(int spell) const;
    bool hasMultiversalMagic() const;
    void updatePlayerMagic(CharacterState& p, float dt, const Vec3& aim);
    void updateSpellCopies(CharacterState& p, float dt);
    void updateMagicTimers(float dt);
    void resetMagicEffects();              // chapter, hub and match entry
    bool findTarget(const Vec3& from, const Vec3& dir, float range, Vec3* out, float minCos) const;
    void castSpell(int spell, Vec3 aim);
    bool castSpellEffect(int spell, const Vec3& aim);  // false: the spell refused after all
    void showNotice(const std::string& text);          // the magic notice, player 1 only
    std::string playerOneKeyText(int action) const;    // the key player 1's notices name for an action
    bool playerOneCanPress(int action) const;          // player 1 has a key for the action
    std::string multiChargedKeys() const;              // "Press R (or 4)": what casts a charged Multi
    void chargeMulti(CharacterState& p, int colourClass, bool multiversal);
    bool castGateway(CharacterState& p, const Vec3& aim);  // play/gateway.cpp; false: refused
    void updatePlayerBolts(float dt);
    // play/mastery.cpp (mastery XP, levels, perks and the mastery file)
    void loadMastery();
    void saveMastery() const;
    void flushMastery();                   // writes the file when a gain is not on it yet
    void updateMasteryFile(float dt);      // end of each frame: pending gains go to the file
    int masteryOf(int heroIndex) const;    // XP of a hero; 0 outside the table
    void applyMastery(CharacterState& state, int heroIndex);
    void addMastery(int xp);
    void onMasteryLevelUp(int oldLevel, int newLevel);
    // play/placing.cpp (a scenario or debug tool puts a hero somewhere: not a move)
    void placeCharacter(CharacterState& p, const Vec3& position, const Vec3& velocity = Vec3{});
    // play/boss_bridge.cpp (the sunk bridge into the boss region)
    bool bossWayOpen() const;              // no sunk bridge stone, or no guardian left
    bool onClosedBossGround(const CharacterState& p) const;  // on the boss ground, or over a stone, while shut
    bool checkpointOpen(const Pickup& checkpoint) const;     // not one on the boss ground while shut
    void sayBridgeIsDown();                // the bridge line for 2.5 s
    void turnBackAtSunkBridge(CharacterState& p);  // to the gate pad, when onClosedBossGround
    // play/golden_kit.cpp (the Golden Wings hero's breath, flight trail and Domain Expansion)
    void updateGoldenKit(CharacterState& p, float dt);
    void updateRainMeter(CharacterState& p);
    void updateBreath(CharacterState& p, float dt);
    void updateFlightTrail(CharacterState& p);
    void updateDomain(CharacterState& p, float dt);
    // play/shard_stage.cpp (the special stage's run; drawn by the frame render)
    void startSpecialStage();
    void endSpecialStage();
    void updateSpecialStage(float dt);
    void updateSpecialRunner(float dt);
    void updateSpecialGates();
    // play/challenges.cpp, play/hazards.cpp (trials, ambushes, combos; hazards)
    void updateTrial(float dt);
    void updateAmbushes(float dt);
    void spawnAmbushWave(int ambush);
    void comboPayout();
    // The challenge hint for `seconds`: for one local player's half, or -1 for every player's.
    void showHint(const std::string& text, float seconds, int player = -1);
    void updateHazards(float worldDt);
    // play/puzzles.cpp (puzzle rooms; solvers in world/puzzle_solvers.cpp)
    int puzzleUnderPlayer() const;         // the first puzzle whose room the current player is in, or -1
    void updatePuzzles(float dt);
    void updateSwitchPuzzle(Puzzle& puzzle, float dt);
    void updateCrystalPuzzle(Puzzle& puzzle, bool spin, bool stoneSpun, float dt);
    void updateCratePuzzle(Puzzle& puzzle, bool spin, bool stoneSpun);
    void updateTilePuzzle(Puzzle& puzzle, bool spin, bool stoneSpun);
    void updateWavePuzzle(Puzzle& puzzle, int puzzleIndex, bool onFloor, float dt);
    void updateShardPuzzle(Puzzle& puzzle);
    void spawnPuzzleEnemies(Puzzle& puzzle, int puzzleIndex);
    void puzzleSolved(Puzzle& puzzle);
    void updateCrates(float worldDt);
    // play/complexities.cpp (Complexities, their crossings and knots)
    void updateComplexities(float worldDt);
    void updateCrossing(Complexity& complexity, float dt);
    void stepCrossing(Complexity& complexity, bool held, float dt);
    void hurtFromBobs(const Complexity& complexity);
    void tickPendulums(const Complexity& complexity, Vec3 lead);
    void discoverComplexity(Complexity& complexity, float dt);
    void touchKnots(Complexity& complexity);
    void breakKnot(Complexity& complexity, Knot& knot, int heroIndex);
    void destroyComplexity(Complexity& complexity);
    int breakKnotsNear(const Vec3& point, float radius, int max);
    float complexityMeter(const Complexity& complexity) const;  // 0..1 drift of the crossing's timelines
    // play/pickups.cpp, play/relics.cpp, play/regions.cpp (pickups, relics and regions)
    void touchPickups(float dt);
    void touchPadsAndRelics();
    void relicFound(unsigned relic, const Vec3& pos);
    int relicCount() const;
    std::int64_t currentRelicMask() const;  // the slot's mask, or the No Save game's
    void updateRegions(float dt, float worldDt);

    // ui/toolkit.cpp: the 2D toolkit, in the 960x540 view on `target`
    sf::FloatRect measureText(const std::string& text, unsigned size, float outlineThickness) const;
    float textWidth(const std::string& text, unsigned size, float outlineThickness = 0.0f) const;  // measured
    void drawRect(sf::Vector2f position, sf::Vector2f size, sf::Color fill, sf::Color outline,
                  float outlineThickness);
    // A rectangle without an outline that reaches the window's edges past the
    // letterboxed view wherever it meets the view's: veils, flashes, black-outs.
    void drawVeil(sf::Vector2f position, sf::Vector2f size, sf::Color fill);
    sf::FloatRect drawText(const std::string& text, sf::Vector2f position, unsigned size, sf::Color fill,
                           int align = 0, float outlineThickness = 0.0f,
                           sf::Color outline = sf::Color(0, 0, 0, 200));
    // drawText without the rounding to whole pixels, for the CONTROLS screen.
    sf::FloatRect drawTextUnrounded(const std::string& text, sf::Vector2f position, unsigned size,
                                    sf::Color fill, int align, float outlineThickness, sf::Color outline);
    sf::FloatRect drawTextAt(const std::string& text, sf::Vector2f position, sf::Vector2f placed,
                             const sf::FloatRect& local, unsigned size, sf::Color fill, int align,
                             float outlineThickness, sf::Color outline);  // the one text door of both
    // What a text whose box is `area` is read on: every shape drawn before
    // it this frame that holds it (but for its rim of `rim`), in order.
    Underlay underlayOf(const sf::FloatRect& area, float rim) const;
    void noteLayer(const DrawnLayer& layer);  // a shape drawn this frame that texts may lie on
    std::vector<std::string> wrapText(const std::string& text, unsigned size, float maxWidth) const;
    void drawPanel(sf::Vector2f position, sf::Vector2f size, sf::Color fill);
    void drawButtons();
    void drawButtons(const std::vector<FittedText>& labels);  // with the labels of fitButtonLabels
    void drawButtonList(const std::vector<Button>& list, int selected);  // buttons other than the screen's
    void drawButtonsWith(const std::vector<Button>& list, const std::vector<FittedText>& labels, int selected);
    FittedText buttonLabel(const Button& button) const;  // the label fitted to its button
    std::vector<FittedText> fitButtonLabels() const;    // every button's, a group's at one size
    void drawHeartIcon(sf::Vector2f position, float size, sf::Color colour);
    void drawHeading(const std::string& title, const std::string& subtitle, float top = 28.0f);
    void drawMagicGlyph(sf::Vector2f centre, float radius, sf::Color colour, double rotation);
    void drawVertices(const sf::Vertex* vertices, std::size_t count, sf::PrimitiveType type);
    void drawCircle(sf::Vector2f centre, float radius, sf::Color fill);  // a 30-point disc
    // ui/text_fit.cpp: every text fitted to its room by one rule (see ui/text_fit.hpp)
    FittedText fitToBox(const std::string& text, unsigned size, float outlineThickness, const TextBox& box,
                        const std::string& tail = "") const;
    // A text that names keys, with their short forms where the full names would be cut.
    FittedText fitKeyLine(const std::function<std::string(bool shortForms)>& make, unsigned size,
                          float outlineThickness, const TextBox& box) const;
    // The lines of a fitted text, each `pitch` below the one before; the box they cover.
    sf::FloatRect drawFitted(const FittedText& fitted, sf::Vector2f position, float pitch, sf::Color fill,
                             int align, float outlineThickness, sf::Color outline);
    // One line fitted into `width` and drawn; its bounds.
    sf::FloatRect drawTextIn(float width, const std::string& text, sf::Vector2f position, unsigned size,
                             sf::Color fill, int align, float outlineThickness, sf::Color outline,
                             const std::string& tail = "");
    // ui/hud_flow.cpp: the HUD's layout rule (see HudFlow)
    void startHudFlow();
    void stopHudFlow();
    bool noteDrawn(const sf::FloatRect& box);  // true when nothing is to be drawn: a dry run, a layout
    bool drawsNothing() const;                 // a dry run or a layout: draws only note their boxes
    std::vector<sf::FloatRect> dryRun(const std::function<void()>& draw);
    void reserveOnHud(const std::function<void()>& draw);  // its boxes hold their place, nothing drawn
    void withHudFlow(const std::function<void()>& draw);   // in the running flow, or one of its own
    // Waiting when no place is free: the piece is not drawn, and a timed note waits.
    HudPlacing placeOnHud(const HudBand& band, const std::function<void()>& draw,
                          std::optional<HudNote> note = std::nullopt);
    // A headline takes its turn: while the column shows one, the others wait.
    void placeHeadline(std::optional<HudNote> note, const std::function<void()>& draw);
    void waitOnHud(HudNote note);              // the note found no place this frame
    float hudNoteTime(HudNote note) const;     // seconds left of the note's text; 0 when off
    void countDownHudNote(HudNote note, float dt);  // its timer, held while the note waits
    void updateHudWaits();                     // which notes wait this step (HudTimers::waiting)
    // A banner's lines (fitBanner in ui/text_fit.hpp), measured with its outline.
    BannerLines fitBannerText(const std::string& text, unsigned size, float outlineThickness, float maxWidth,
                              WrapGroups groups = WrapGroups::Gaps) const;
    // A centred text that shrinks by a fifth at most, then wraps, to fit
    // maxWidth; returns the height its extra lines took.
    float drawBannerText(const std::string& text, sf::Vector2f position, unsigned size, sf::Color fill,
                         float outlineThickness, sf::Color outline, float maxWidth = hudTextWidth);
    // Lines fitBannerText made, drawn as drawBannerText draws them.
    float drawBannerLines(const BannerLines& fit, sf::Vector2f position, sf::Color fill, float outlineThickness,
                          sf::Color outline);
    // drawBannerText centred on the banners' column (hudFlow.column) and fitted to it.
    float drawColumnText(const std::string& text, float y, unsigned size, sf::Color fill, float outlineThickness,
                         sf::Color outline);

    // ui/hud_special.cpp: the special stage's HUD and the golden kit's HUD
    void drawSpecialStageHud();
    void drawSpecialProgress();
    void drawGoldenTint(int player);       // the Domain Expansion tint over the player's view
    void drawGoldenPanel(int player);      // the kit's meters and the rain prompt
    void drawGoldenNotes(int player);      // the Domain Expansion title, in a free place
    void drawBridgeMessage();
    void drawDomainTint(float domainLeft, float panelLeft, float width);
    void drawDomainTitle(float domainLeft, float panelLeft, float width);
    void drawKitMeter(float x, float row, const std::string& label, float fraction, sf::Color colour);

    // ui/menu_model.cpp, ui/menu_lists.cpp: the menu model and every screen's list
    int menuPick();
    void buildMenu();
    bool isRegionOpen(int region) const;
    bool isHeroAvailable(int heroIndex) const;
    int guardianBits() const;

    // ui/menu_actions.cpp: the menu screens' update and what their buttons do
    void updateMenus();
    void onMenuAction(int id);
    void onMenuBack();
    // ui/menus.cpp
    void onEnterHubMap();  // builds the chapter preview stage once per chapter

    // ui/hud_play.cpp, ui/hud_status.cpp, ui/hud_magic.cpp, ui/hud_challenges.cpp: the play and hub HUDs
    void drawPlayHud();
    std::uint32_t layoutPlayHud();         // the notes that find no place; nothing is drawn
    void drawPlayHudPieces();              // the hub's HUD, or the play panels and banners
    void reserveHudOverlays();             // the match panels and the pause menu, before any piece
    void drawPlayPanels();                 // what stays, and the two columns
    void drawRightColumn();
    void drawLeftColumn();
    void drawPlayBanners();                // what comes and goes, each in a free place
    void drawColumnBanners(int player);    // the banners of the player's column (see HudColumn)
    void inEachColumn(const std::function<void(int player)>& draw);  // once per local player's column
    int countRemaining() const;            // guardians still to beat in the level
    void drawDebugButton();
    void drawDebugNotes();
    void drawDebugPanel(bool usable);
    void drawPlayerStatus(int player);
    void drawPlayerNotes(int player);      // the short-lived texts of the player's panels
    void drawStatusNotes(int player);      // "Revving... let go!", in a free place
    void drawRespawnBlackouts();           // each falling player's view fading dark, over its HUD
    void drawHubHud();
    void drawMagicHud(int player);
    void drawMagicNotes(int player);       // the Multi Surge line, in a free place
    void drawMagicVeils();                 // the Kaleidofold rays and the time-stop tint
    void drawMultiversalBanner();          // the awakening banner
    void drawMagicNotice();                // player 1's magic notice, in player 1's column
    void inColumnOf(int player, const std::function<void()>& draw);  // with that player's column
    void drawPruningVignettes();
    void drawPruningWarnings(int player);
    void drawChallengePanels();
    void drawChallengeBanners();           // the puzzle and Complexity banners
    // ui/hud_challenge_lines.cpp: relic count, combo, trial, ambush, hint and relic lines
    std::vector<HudText> challengeHudTexts() const;  // what drawChallengeHud draws, in order
    void drawChallengeBanner(HudPiece piece);
    // ui/hud_compass.cpp: the strip pointing to the arenas and the Crossroads
    void drawCompass();
    // ui/controls_screen.cpp: the CONTROLS screen over the backdrop
    void drawControlsMenu();
    void drawControlsRow(int bindingRow, float top, bool tall);
    void drawControlsBox(float x, float y, float width, float height, sf::Color fill, sf::Color outline);
    void drawControlsText(const std::string& text, float x, float y, unsigned size, sf::Color colour, bool centred);
    std::string keyBoxLabel(int key, bool shortForms) const;  // a key box's text: name, "empty" or "(P2)"
    bool keyBoxWorks(int key) const;                          // the box's key does its action for player 1

    // ui/screen_overlay.cpp: the 2D overlay of the screen, in one layout flow
    void drawScreenOverlay();
    // ui/save_notice.cpp: the notices of saves, over every screen
    void updateSaveNotice(float dt);
    void reportSaveFailures();  // the save folder's new failures to the notice and the run log
    void reportDamagedFiles();  // save files that did not read whole, to the notice and the run log
    std::string saveNoticeText() const;
    bool reportSavesAtExit();   // the last try of the waiting saves, and what it could not save; false: some lost
    void drawSaveNotice();
    // ui/quit_dialog.cpp: quitting with saves that have not landed
    void requestQuit();         // the Title menu's Quit and a close request: quits, or asks first
    void updateQuitDialog(float dt);
    void drawQuitDialog();

    // ui/title_screen.cpp, ui/save_screen.cpp, ui/settings_screen.cpp
    void drawTitleScreen();
    void drawSaveSelect();
    void drawSettings();
    // ui/chapter_screens.cpp, ui/hero_screens.cpp, ui/pause_screens.cpp,
    // ui/result_screens.cpp, ui/closing_screens.cpp: the other menu overlays
    void drawChapterSelect();
    void drawHubMap();
    void drawHeroSelect();
    void drawHeroCard(int heroIndex);
    void drawMasteryScreen();
    void drawPause();
    void drawPauseLine(const std::string& line, float top);
    void drawSpellBookTitle();
    // The Spell Book's key corners; the spell buttons' labels keep clear of them.
    std::vector<FittedText> fitSpellKeyCorners(std::vector<FittedText>& labels) const;
    void drawSpellBook();
    void drawSpellDetail(int spell);
    void drawChapterResults();
    void drawTheChoice();
    void drawEpisodeComplete();
    void drawCredits();
    void drawEpilogue();

    // story/cutscene.cpp: the opening cutscene's update and its 2D overlay
    void updateIntro(float dt);
    void drawIntro();
    // story/hub.cpp: the Hourkeep hub, its doors, the Loom and the Multi-Stone
    void enterHourkeep();
    void updateHourkeep(float dt);
    int nearestRingPoint(float maxDist) const;
    bool onPlatform(const Vec3& pos) const;  // over one of the Loom's shown platforms
    void loomHeadWind(float dt);
    // story/story_scene.cpp: story scenes, answers and cleared cases
    void playStory(int chapterIndex, bool after);
    void buildStoryLines();
    bool isLockedAnswer() const;
    void updateStory(float dt);
    void chooseAnswer(int answer);
    void finishStory();
    std::vector<std::string> storyAnswerOptions() const;  // options of a waiting answer prompt, else none
    // story/chapter_entry.cpp: chapter entry and the radio
    void enterChapter(int chapterIndex, int startRegionIndex);
    void resetChapterPlay();
    void placeLocalPlayers(const Vec3& start, float yaw);
    void pushRadio(const std::string& speaker, const std::string& text);
    void radioRegionIntro(int regionIndex);
    // ui/story_screen.cpp: the StoryScene overlay and the radio box
    void drawStoryScene();
    void drawRadio();

    // mp/match/multiplayer.cpp: the per-frame session poll and its events
    void updateMultiplayer(float dt);
    void updateDiscoverySocket();
    void onLobbiesHeard(const std::vector<mp::FoundLobby>& known, float dt);  // a new lobby clears the error
    void easeRemotePlayers(float dt);
    void onSessionEvent(const mp::Event& event);
    bool sessionHasRole() const;  // hosting or joined a lobby
    bool isLobbyHost() const;
    void leaveSession();
    // mp/match/match.cpp, mp/match/bots.cpp
    void updateMatchClock(float dt);
    void updateMatch(float dt);
    void reportMatchFinish(float matchTime);  // a Together match finish of the local player
    std::vector<Vec3> rivalTargets() const;  // body points of rival players the auto-aim may pick
    bool inVersusMatch() const;              // a match in a mode other than Together
    void updateBots(float dt);
    void startMatchPlay(const mp::Event& event);  // a match-start event
    void endMatchPlay();                          // a match-over event
    void addNote(const std::string& text);        // a line of the match ticker
    void botTakeHit(const mp::Event& event);      // host: somebody hit one of its bots
    // mp/match/bots.cpp, mp/match/bot_ai.cpp: Battle bots on the host
    void spawnBots();
    void placeBots(const std::vector<mp::LobbySeat>& seats);
    void updateBotList(float dt);          // every bot's frame, then local player 1 current again
    void updateBot(Bot& bot, float dt);
    void botTakeHit(const mp::BotHit& hit);
    void botAttacks(Bot& bot);
    // mp/match/match.cpp: the bots' narrow doors to the session
    std::vector<mp::LobbySeat> lobbySeats() const;
    std::vector<mp::RivalPose> lobbyPoses() const;  // every lobby player's last pose, bots too
    int myPlayerId() const;
    void reportBotKnockout(int botId, int knockerId);
    void routeBotHit(int attackerId, int targetId, int kind, float pushX, float pushZ);
    void sendBotPose(int botId, const Vec3& position, float yaw, std::uint16_t flags, int hearts,
                     bool queueMessage);  // the lobby entry every frame, the message when asked
    Vec3 pickSpawnPoint() const;
    void resetForMatch(int playerIndex);          // the local player on a fresh versus stage
    bool isVersusMatch() const { return inVersusMatch(); }
    void updateTicker(float dt);
    void startTogether(const mp::Event& event, int playerIndex);
    void leaveToScreen(Screen next);              // a lobby screen set directly, menu reset, title music
    int matchHero() const;                        // playerHero clamped to the hero table
    // mp/match/match_hits.cpp: local hits, knock-outs, falls, the goal, pickups and poses
    void localAttacks();
    void takeRemoteHit(const mp::Event& event);   // another player hit the local character
    bool breakShield(CharacterState& body, Vec3 at);  // a versus hit on a shield; false: none
    int spellHitKind(const Vec3& point);          // 10..17, 0 when no spell reaches the point
    int attackKind(const mp::Player& victim);    // the kind of our hit on a player, 0 none
    void landHit(const mp::Player& victim, int kind);
    void takeBattleHit(const mp::Event& event, Vec3 push);
    void takeSpinOut(Vec3 push, const std::string& attackerName);
    void updateMatchPickups(float dt);             // race falls and goal, hearts and shields
    void checkMatchFall(CharacterState& state);
    void checkGoal(CharacterState& state);
    void updateShieldSpots(CharacterState& state, float dt);
    std::uint16_t poseFlags() const;               // mp::PoseFlags of local player 1
    void sendPoseIfDue();                          // every 0.05 s of the match: our pose to the others
    void sendPose();                               // our pose now, in the next pose's turn
    // mp/match_world.cpp: other players, goal and shield pickups in the world pass
    void drawMatchWorld(Viewport viewport);
    bool groundUnder(Vec3 point, float& top) const;  // top of the highest standable platform under a point
    void drawOtherPlayer(const mp::Player& player, Viewport viewport);
    void drawPoseEffects(const mp::Player& player);
    void queueNameTag(const mp::Player& player, int heroIndex, Viewport viewport);
    // mp/multiplayer_menu.cpp: the multiplayer menu's buttons, actions and text fields
    void loadPlayerName();
    void savePlayerName();
    void buildMultiplayerButtons();
    void activateMultiplayerButton(int id);
    void onPauseMatchExit();  // Pause's match row: end the match (host) or leave it
    void typeChar(std::uint32_t character);
    void eraseTypedChar();  // Backspace in the field being edited
    void onCodeEdited();    // a code that reads well makes the menu's last error stale
    void pasteClipboard();
    void joinByCode();
    void cycleLobbyOption(int id, int direction);
    void onMultiplayerMenuAction(int id);
    void onLobbyAction(int id);
    void removeLobbyBot(int index);
    void sendAwayFromLobby(int playerId);  // "Send away" on that guest's row
    void addLobbyBot();  // "+ Add bot": addBotHero ("Random" draws matchRng) at addBotLevel
    void tellSessionHero();
    // mp/lobby_screens.cpp: the MultiplayerMenu, Lobby and MatchResults overlays
    void drawMultiplayerMenu();
    void drawLobby();
    void drawLobbyPlayers();
    void drawLobbyOptions();
    void drawLobbyTicker();
    void drawMatchResults();
    // mp/match_hud.cpp: the match HUD over play and pause
    void drawMatchHud();
    MatchHudFigures matchHudFigures() const;
    void drawMatchHudWith(const MatchHudFigures& figures);
    void drawMatchPanels(const MatchHudFigures& figures);  // what keeps its place
    void drawMatchNotes(const MatchHudFigures& figures);   // what comes and goes, each in a free place
    void drawMatchTicker();
    void drawNameTags();
    void drawNameTag(const NameTag& tag, sf::Vector2f at);
    void drawBattlePanel(const MatchHudFigures& figures);
    void drawStandings();
    sf::FloatRect standingsPanel() const;  // the Battle standings' panel; empty outside a Battle
    void drawRacePanel(const MatchHudFigures& figures);
    void drawTogetherLine();
    void drawMatchCountdown(const MatchHudFigures& figures);

    // scenario/runner.cpp: the runner's hooks, requests, log and screenshots
    void scenarioBeforeUpdate(float dt);
    void scenarioAfterFrame(float dt);
    void applyScenarioRequests(float dt);
    void runNamedScenario();
    bool checkScenarioTimeout();
    void steerWorld(const Vec3& direction);
    void saveScreenshot(const std::string& name);
    void reportFailedScreenshots();
    // A file of the run's folder whose name another user's file or a link
    // holds: one line in the log and on stderr, and the run stops failed.
    void refuseRunFile(const std::string& path, const std::string& problem);
    bool finishRun();  // after the main loop: false when the run failed
    void redrawForShot();
    bool runTourStop(const std::vector<TourStop>& stops);  // false when no row has the current step
    void logLine(const std::string& text);
    void logEvent(const std::string& text);
    void steerCrumblePath();    // "silence": along the first crumbling path
    void walkToMultiStone();    // while scenarioWalk: player 1 heads for the hub's Multi-Stone
    // scenario/shard_run_steering.cpp
    void steerSpecialStage();   // "special": lanes of the special stage

    // scenario/autopilot.cpp: the chapter autopilot for player 1
    void autopilotInput();
    void resetAutopilot();
    void reportFall();
    void recoverFromFall();
    void restartZoneOfTarget();
    void recordTickLine();
    bool steerAmbush();
    int nearestEnemy(const std::function<bool(const Enemy&)>& accept) const;
    void updateRouteProgress();
    void steerArenaFight();
    void steerBossFight();
    bool steerComplexity();
    void steerKnots(const Complexity& complexity, const Vec3& platformPos);
    bool steerBeatenArena();
    void steerToPlatform(int targetIndex);
    int airborneGoal(int platformIndex) const;
    bool sunkInWater() const;
    // scenario/air_steering.cpp: the autopilot's flights
    bool steerAirborne(int platformIndex);
    bool holdJumpInAir(const Platform& goal) const;
    bool hopAlongSpring(const Platform& goal);
    void waitNearest(const Platform& ground, const Platform& goal);
    bool walkTo(const Vec3& destination, float tolerance);
    // scenario/battle_autopilot.cpp: player 1 in a multiplayer match
    void battleAutopilot();
    void raceAutopilot();
    void fightAutopilot();
    void attackTarget(float distance);
    // scenario/puzzle_solver.cpp
    bool followPuzzleRoute();
    bool solvePuzzle();
    void spinWhenSettled();
    void solveSwitches(const Puzzle& puzzle, const Platform& room);
    void solveTilesRoom(const Puzzle& puzzle, const Platform& room);
    void solveBrawl(int puzzleIndex, const Platform& room);
    void solveCrate(const Puzzle& puzzle, const Platform& room);

    // scenario/mp_scenario.cpp: "mp", multiplayer between game instances
    void multiplayerScenarioSetup();
    void runScenarioMultiplayer();
    void setMpPhase(int phase);
    void startMpScenario(const std::string& role, const std::string& codePath);
    bool openCodeFolder(const std::string& codePath);
    bool ownCodeFile(const std::string& codePath, OwnFileUse use);
    void openOrJoinLobby(const std::string& role);
    void waitForLobby(const std::string& codePath);
    void joinFromCodeFile(const std::string& codePath);
    void watchJoinedLobby();
    void startNextMode();
    void watchHostedMatch();
    void holdStartFromGuests();
    void reportMatchProgress(const std::string& role);
    void logRaceLine();
    // scenario/menu_scenarios.cpp: scenarios that walk the menus
    void runScenarioControls();
    bool startControlsFile();
    void runScenarioFlow();     // called by the pre-update hook
    void endScenarioFlow();     // the post-frame side of "flow"
    void emptyFirstSlot();
    void playFlowChapter();
    void advanceFlow(int next);
    // scenario/tour_scenarios.cpp: the menus, then a tour of chapters
    void runScenarioShots();
    void standMidRoute();
    bool standInNextRegion();
    void shootTiredBoss(const std::string& chapterTag);
    // scenario/story_scenarios.cpp: the opening cutscene and the hub tour
    void runScenarioCutscene();
    void runScenarioHourkeep();
    void standFacing(const Vec3& lookPoint, float distance, float pitch);
    void showStoryLineOf(int caseIndex, const std::string& speaker, const std::string& tag);
    // scenario/debug_scenarios.cpp: the debug tools and the golden kit
    void runScenarioDebug();
    void tryDebugCodes();
    void finishDebugTools();
    void runScenarioKtr();
    int enemiesNear(const Vec3& point, float distance) const;
    void addKtrEnemies();
    void faceKtrGuardian();
    // scenario/magic_scenario.cpp: the Loom, the Spell Book and every spell
    void runScenarioMagic();
    void runMagicHub();
    void runMagicSpells();
    void runMagicGuardians();
    void equipScenarioSpells(int a, int b, int c);
    Vec3 scenarioAimPoint() const;
    void facePoint(const Vec3& point);
    void standAtArena(int arenaNumber);
    float walkwayProgress() const;
    void watchStoneWalk();
    void openLoomBesideStone();
    bool bossActive() const;   // a boss is moving or attacking

    // scenario/frame_scenarios.cpp: scenarios written out for the post-frame hook
    void runScenarioDump();
    void runScenarioVariantBoss();
    void runScenarioComplexity();
    void runScenarioStory();
    void runScenarioHq();
    void runScenarioMasteryScreen();
    void runScenarioClimbView();
    void standOnFifthTowerStep();            // "climbview" step 0
    void placePlayer(const Vec3& position);  // player 1 placed there, still (placeCharacter)
    void cameraBehindPlayer();               // the camera's target at player 1 + (0, 1.4, 0)

    // scenario/chapter_scenarios.cpp: scenarios that check one feature of chapter play
    void runScenarioMoves();
    void runScenarioActSave();
    void runScenarioSpecial();
    void enterSpecialVerse();
    void watchSpecialVerse();
    void logActSaveRegions();
    void logActStart();
    void runScenarioSilence();
    void logSilenceTick();
    // scenario/bot_scenarios.cpp: the autopilot plays whole chapters ("bot", "duo")
    void runScenarioBot();
    void startBotChapter();
    bool watchBotChapter();     // true once the chapter is cleared or stuck
    void logBotCleared(int number);
    void logBotStuck(int number);
    std::string botShotName(const std::string& what) const;
    void runScenarioDuo();
    void placeDuoAtPuzzle();
    void placeDuoAtBoss();
    void followPlayerOne();     // "duo": player 2's input and its catch-up
    // scenario/bot_battle_scenario.cpp: a practice Battle against bots ("botbattle")
    void runScenarioBotBattle();
    void setBotBattlePhase(int phase);
    void openBotBattleLobby();
    void watchBotBattle();
    // scenario/spice_scenario.cpp: the variety features of one chapter ("spice")
    void runScenarioSpiceFrame();
    void runScenarioSpice(float dt);
    void feedSpiceInput();      // pre-update hook: ambush fights and the scripted axes
    void placeHeroFacing(const Vec3& from, const Vec3& lookPoint);
    void nextSpicePhase(int phase);
    void startSpiceChapter();
    void stepSpiceTrial();
    void startSpiceRail();
    void watchSpiceRail(float t);
    void watchSpiceRing(float t);
    void watchSpicePad(float t);
    void startSpiceAmbush();
    void watchSpiceGuardian(float t);
    // scenario/arena_scenarios.cpp: arenas, guards and enemy close-ups
    void runScenarioGuardians();
    void runScenarioFinalGuard();
    void runScenarioEnemies();
    void knockBossDown(float stateTime);
    void placeAtArena(const Arena& arena);
    void logGuardianOutcome(int arenaNumber);
    void watchFinalWaves();
    void dropOntoGuard(float t);
    bool closeUpOnKind(int entry);

    // ---- core: start-up, frame and screens ----
    // First, so it is there for every read at construction and goes last,
    // after the destructor's last saves.
    SaveFiles saveFiles;                         // the save folder held, the writes waiting, news to show
    sf::Clock frameClock;                        // measures the frame time step
    float matchClockCut = 0.0f;                  // seconds the frame step's clamp cut off this frame
    // A scenario run that plays with other game processes keeps to real time:
    // each process has only its own clock, and one that ran ahead of the
    // others would find them silent for longer than the lobby's time-outs.
    bool keepsToWallClock = false;               // the "mp" run
    sf::Clock wallClock;                         // real time since the paced run began
    long long pacedFrames = 0;                   // frames stepped since wallClock began
    std::string scenarioName;                    // ZENTTW_TEST; empty in a normal run
    bool scenarioMode = false;                   // a scenario run
    std::string outDir;                          // output folder of a scenario run, no trailing '/'
    FolderHandle outFolder;                      // that folder, opened at start-up; the run's files are made in it
    std::shared_ptr<const FolderHandle> codeFolder = std::make_shared<FolderHandle>();  // "mp": the code file's folder
    bool running = true;                         // the main loop runs while set
    std::optional<sf::RenderWindow> window;      // the game window of a normal run
    std::optional<sf::RenderTexture> renderTexture;  // the 1280x720 image of a scenario run
    std::optional<sf::RenderWindow> previewWindow;   // scenario preview (ZENTTW_SHOW=1)
    ScreenshotWriter screenshots;                // a scenario run's saved shots
    sf::RenderTarget* target = nullptr;          // where every frame is drawn
    // A scenario run without a preview window draws a frame only when a
    // screenshot asks for it, from the state the frame would have been drawn
    // from; `frameDrawn` says the target already holds that drawing.
    bool drawsOnDemand = false;
    bool frameDrawn = false;
    sf::View view{sf::FloatRect({0.0f, 0.0f}, {viewWidth, viewHeight})};  // the interface view
    sf::Font font;                               // the one font of all text
    mutable std::unordered_map<std::string, sf::FloatRect> measuredTexts;  // bounds by size, outline and text
    controls::Controls controls;                 // key bindings and the controls menu
    // How every text names player 1's keys: with split screen it leaves out
    // the keys player 2 holds, which do nothing for player 1 then.
    controls::KeyNaming keyNaming(bool shortForms = false) const { return {splitScreen, shortForms}; }
    std::vector<std::string> fontPaths = defaultFontPaths();  // tried in order by init
    Settings settings;                           // settings.txt
    std::array<SaveSlot, slotCount> saves;       // slot1..3.txt
    int currentSave = -1;                        // slot in use; -1 the No Save game
    PlayerInput input;                           // input of the current character
    double time = 0.0;                           // total animation time, seconds
    Screen screen = Screen::Title;               // the top-level screen
    Screen returnScreen = Screen::Title;         // where the settings screen returns to
    double screenTime = 0.0;                     // seconds on the current screen
    int chapter = 0;                             // chapter selected or played, 0..19
    int hero = 0;                                // hero of the current character
    bool splitScreen = false;                    // two local players (scenario runner only)
    PlayerInput input2;                          // input of local player 2
    bool mouseLook = false;                      // the mouse is captured for turning the camera
    std::vector<InputEvent> heldEvents;          // held for the next frame, oldest first; cap in poll_input.cpp
    DebugState debugState;                       // the debug code box and debug tools
    float toastTime = 0.0f;                      // seconds left of the title toast
    std::string toastText;                       // the title toast
    float saveNoticeTime = 0.0f;                 // seconds left of the failed-save notice
    float saveNoticeSince = 1.0e6f;              // seconds since the failed-save notice last came up
    std::optional<bool> savesClosed;             // set by closeSaves: whether every save reached its file
    std::string saveNoticeFile;                  // the file the failed-save notice names; empty: none
    SaveProblem saveNoticeProblem;               // why that file failed
    float damageNoticeTime = 0.0f;               // seconds left of the damaged-file notice
    std::string damageNoticeText;                // the damaged-file notice
    // The notices of damaged files found while one was up, shown in turn; one
    // per save file at most (each is named once), so a dozen.
    std::deque<std::string> damageNoticesWaiting;
    QuitDialog quitDialog;                       // the question at Quit when saves have not landed
    sf::Clock fpsClock;                          // real time between two updates
    float fps = 60.0f;                           // smoothed frame rate
    sf::Vector2i mouseAnchor;                    // window pixel mouse look pins the pointer to
    float cameraHoldTime = 0.0f;                 // seconds the camera update leaves turning to the mouse
    Level chapterPreview;                        // the stage of `chapter` shown on HubMap
    int previewChapter = -1;                     // chapter the HubMap preview stage was built for
    SaveSlot noSaveProgress;                     // progress of the No Save game, never written
    std::map<int, sf::Vector2f> touches;         // fingers on the touch screen, view units
    int stickFinger = -1;                        // finger holding the left-hand touch zone
    int cameraFinger = -1;                       // finger turning the camera
    sf::Vector2f stickOrigin;                    // where the stick finger came down, view units
    sf::Vector2f stickPos;                       // where the stick finger is now, view units
    sf::Vector2f cameraFingerPos;                // last position of the camera finger, view units
    std::array<std::int64_t, slotCount> relicMasks{};  // relics found per slot, read by init
    std::mt19937 rng;                            // the game's generator, seeded 12345 once

    // ---- audio ----
    std::unique_ptr<SoundBank> sounds;           // the 24 effects; null in a plain scenario run
    std::map<std::string, std::unique_ptr<MusicTrack>> music;  // registered tracks by name
    std::string currentMusic;                    // name of the track playing

    // ---- rendering ----
    Renderer renderer;                           // the fixed-function 3D renderer
    MeshLibrary meshes;                          // primitive meshes every model is made of
    ModelDrawer modelDrawer{&renderer, &meshes}; // composes the models; its clock is `time`
    Level backdrop;                              // the menu diorama's stage
    int backdropEra = -1;                        // era `backdrop` was built for; -1 none yet

    // ---- chapter play ----
    std::array<Character, 2> localPlayers;       // local players 1 and 2
    Character* activeCharacter = &localPlayers[0];  // the character being simulated or drawn
    int activeIndex = 0;                         // 0 or 1 a local player, 9 a bot
    FollowCamera camera;                         // camera of the current character
    Level level;                                 // the stage being played
    ChapterPlay chapterPlay;                     // counts, timers and spawns of the run
    ArenaFights arenaFights;                     // the arena and boss fights
    HudTimers hudTimers;                         // seconds left of the play HUD's texts
    SpellEffects spellEffects;                   // the spells' running effects
    HubState hubState;                           // the hub while it is played
    Vec3 cameraEye;                              // last eye position placed
    Mat4 cameraView;                             // last view matrix placed
    float screenFlash = 0.0f;                    // seconds of white flash left
    int noSaveShards = 0;                        // Era Shard bits of the No Save game
    int sideContactPlatform = -1;                // platform that last pushed a character out sideways
    Screen spellBookReturn = Screen::Play;       // where the Spell Book returns to
    std::string bridgeMessage;                   // the golden kit's bridge warning
    MasteryTable masteryXp{};                    // mastery XP per hero, in hero-table order
    bool masteryLoaded = false;                  // the mastery file was read this run
    bool masteryPending = false;                 // a gain is not in the mastery file yet
    float masteryWriteWait = 0.0f;               // seconds of play before the file is written again
    std::string masteryToast;                    // last level-up line, "<hero> MASTERY  Lv <n>"
    std::string perkText;                        // "NEW: <perk> - <description>", or empty
    SpecialStageRun specialStage;                // the special stage's run
    std::int64_t noSaveRelics = 0;               // relic bits of the No Save game, never written
    std::string relicText;                       // the last "RELIC FOUND!" message
    std::string comboText;                       // the last combo payout line
    std::string hintText;                        // the last challenge hint

    // ---- screens and HUD ----
    int selectedButton = 0;                      // cursor of the current menu
    bool eraseMode = false;                      // the save screen is erasing
    int eraseSlot = -1;                          // slot waiting for erase confirmation
    int player2Hero = 9;                         // hero of local player 2
    int heroPickStep = 0;                        // which local player picks a hero
    std::vector<Button> buttons;                 // the current screen's menu, in navigation order
    int menuColumns = 1;                         // cells per grid row; 1 an ordinary list
    // Replaces the font as the one text measure when set (tests without a GL context).
    std::function<sf::FloatRect(const std::string&, unsigned, float)> textMeasure;
    // Every toolkit draw is also appended here when set (tests without a GL context).
    std::vector<DrawnItem>* drawLog = nullptr;
    HudFlow hudFlow;                             // the HUD layout of the frame being drawn
    int hubMapRegion = 0;                        // region picked on HubMap; 0 the Crossroads
    int masteryHero = 0;                         // hero shown on the mastery screen
    float typedChars = 0.0f;                     // epilogue characters revealed; 999 the whole line
    int spellSlotCursor = 0;                     // carried slot the Spell Book fills next, 0..2
    std::string settingsReturnMusic;             // track to resume when Settings returns to Pause

    // ---- campaign and story ----
    std::deque<RadioLine> radio;                 // radio queue; front is on screen
    float radioTime = 0.0f;                      // seconds the front line has shown
    bool storyMode = true;                       // the campaign is played as a story
    int storyLine = 0;                           // line shown of the story scene or epilogue
    int noSaveChoice = 0;                        // The Choice of the No Save game
    int storyChapter = 0;                        // case whose scene is shown
    bool storyAfter = false;                     // the closing scene is shown
    std::vector<DialogueLine> storyLines;        // the scene's queue; speaker "?" is the answer prompt
    float answerWait = 0.0f;                     // seconds the answer prompt has waited
    std::string answerFeedback;                  // how the answer was taken, one line per meter or perk
    float feedbackTime = 0.0f;                   // seconds left of answerFeedback
    std::vector<std::string> joinedNames;        // heroes who joined with the case just recorded
    bool introDone = false;                      // the opening cutscene has just ended
    float introTime = 0.0f;                      // seconds since the cutscene began
    int introCue = 0;                            // next sound cue of the cutscene
    Mesh introLens;                              // the cutscene eye's lens shape, built once
    bool introLensBuilt = false;                 // introLens has been built
    bool balconyLineShown = false;               // the hub's balcony line came this run

    // ---- multiplayer ----
    int editField = 0;                           // multiplayer text field being edited (0 none)
    float lobbyListenTime = 0.0f;                // seconds the menu has listened for lobbies on the network
    MatchPlay matchPlay;                         // the running match's mode, clocks and rules
    // The match stage's pickup timers stay outside matchPlay: the versus stage
    // reset sets them, and a Together start empties only the shield lists.
    std::vector<float> heartRespawn;             // per heart pickup: seconds until a taken heart returns
    std::vector<bool> shieldTaken;               // per shield spot: taken and waiting
    std::vector<float> shieldRespawn;            // per shield spot: seconds until it returns
    std::string playerName;                      // the multiplayer name; empty until loaded
    int playerHero = 0;                          // hero row used in lobbies and matches
    std::string codeEntry;                       // invite code being typed, at most 13 characters
    int addBotHero = -1;                         // hero of the next lobby bot, -1 "Random"
    int addBotLevel = 1;                         // level of the next lobby bot: 0 Easy, 1 Normal, 2 Hard
    // The lobby's rows as last built: the player each showed, and the time a
    // row last lost its player (the rows under it moved up then).
    std::vector<int> lobbyRowIds;
    double lobbyRowsMovedAt = -1.0e9;
    std::vector<NameTag> nameTags;               // labels over the other players, refilled each match frame
    mp::Session mpSession;                       // the lobby: host, guest, practice or idle
    mp::MatchLevel matchLevel;                   // arena or course of the running match
    std::vector<Bot> bots;                       // Battle bots (host only)
    std::uint32_t matchRng = matchRngSeed;       // the match generator; never reseeded

    // ---- scenario runner ----
    RunLog log;                                  // the run log of a scenario run
    bool runFailed = false;                      // a shot or save lost, a bot chapter stuck: exit 1
    ScenarioState scenario;                      // the runner's step machine and scenario state
    int scenarioSpell = -1;                      // spell key asked for the next frame; -1 none
    bool scenarioWalk = false;                   // player 1 walks to the hub's Multi-Stone while set
    bool scenarioNoHarm = false;                 // no damage and no mastery XP for player 1
    int scenarioScratch = 0;                     // one more integer a scenario may use
};
