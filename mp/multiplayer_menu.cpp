// The multiplayer menu's side of the game: the player's name and its file,
// the two text fields, joining by code, and the button lists and actions of
// MultiplayerMenu, Lobby and MatchResults. The overlays are in lobby_screens.cpp.
#include "core/env.hpp"
#include "core/files.hpp"
#include "core/game.hpp"
#include "mp/match/arenas.hpp"
#include "mp/clipboard.hpp"
#include "mp/text_entry.hpp"

#include <algorithm>
#include <cstdint>
#include <random>

namespace
{

constexpr int lobbyPlayerLimit = 6;
// Lobby ids: "Send away" on a guest's row is sendAwayId + the guest's
// player id, not its row: a row above may leave between the frame that drew
// the button and the one that takes the click.
constexpr int sendAwayId = 500;
constexpr int letBackId = 8;
constexpr std::size_t shownFoundLobbies = 3;  // the menu's "Join" rows for lobbies heard
// Seconds every "Send away" waits once a row has lost its player: the rows
// under it move up, and a press aimed at a row as it stood (the second
// click of a double click, say) would land on the player who moved into it.
constexpr double rowsSettleSeconds = 0.5;

Button makeButton(const std::string& label, int id, float x, float y, float width, float height,
                  bool enabled = true)
{
    Button button;
    button.label = label;
    button.x = x;
    button.y = y;
    button.width = width;
    button.height = height;
    button.enabled = enabled;
    button.id = id;
    return button;
}

const std::string& heroName(int heroIndex)
{
    return heroTable()[static_cast<std::size_t>(std::clamp(heroIndex, 0, heroCount() - 1))].name;
}

std::string playerNamePath()
{
    return savePath(savefile::playerName);
}

// Ids whose buttons step an option with left and right.
bool isCycledOption(int id)
{
    return id == 1 || id == 2 || id == 3 || id == 4 || id == 21 || id == 22 || (id >= 200 && id <= 399);
}

void buildMenuButtons(ZentTimewheel& game)
{
    std::vector<Button>& list = game.buttons;
    const std::string nameCursor = game.editField == mp::fieldName ? "_" : "";
    list.push_back(makeButton("Your name:  " + game.playerName + nameCursor, 0, 270, 104, 420, 40));
    list.push_back(makeButton("Hero:   <  " + heroName(game.playerHero) + "  >", 1, 270, 152, 420, 40));
    list.push_back(makeButton("Host a Local lobby  (same Wi-Fi)", 2, 270, 206, 420, 42));
    list.push_back(makeButton("Host a Global lobby  (over the internet)", 3, 270, 256, 420, 42));
    const bool editingCode = game.editField == mp::fieldCode;
    const std::string code = game.codeEntry.empty() && !editingCode ? "type it here"
                                                                      : game.codeEntry + (editingCode ? "_" : "");
    list.push_back(makeButton("Code:  " + code, 4, 270, 312, 310, 42));
    list.push_back(makeButton("Join", 5, 590, 312, 100, 42, !game.codeEntry.empty()));
    // Three lobbies found fit between the code row and the two lines of help
    // under them, so beacons forged from two machines cannot push a lobby off
    // the menu. Each says where it comes from: a name may be anyone's. A long
    // name gives way first; the player count and the place are never cut.
    const std::vector<mp::FoundLobby> found = mp::listedLobbies(game.mpSession.foundLobbies);
    for (std::size_t i = 0; i < std::min<std::size_t>(found.size(), shownFoundLobbies); ++i)
    {
        Button join = makeButton("Join " + found[i].hostName + "'s lobby", 10 + static_cast<int>(i), 270,
                                 362 + 27.0f * static_cast<float>(i), 420, 25);
        join.labelTail = "  (" + found[i].playersText + ")  at " + mp::lobbyPlace(found[i]);
        join.labelGroup = 1;
        list.push_back(join);
    }
    list.push_back(makeButton("Back", 100, 40, 480, 140, 42));
    list.push_back(makeButton("Battle vs Bots  (no internet)", 7, 600, 480, 320, 42));
    list[1].stepsSideways = true;  // the hero
}

// True once no row has lost its player for `rowsSettleSeconds`, so a press
// on a row means the player it shows. A player sent away, a bot removed and
// a guest gone all move the rows under theirs; a guest who joins moves none.
bool rowsSettled(ZentTimewheel& game)
{
    std::vector<int> ids;
    for (const mp::Player& player : game.mpSession.players)
        ids.push_back(player.id);
    const bool moved = std::any_of(game.lobbyRowIds.begin(), game.lobbyRowIds.end(),
                                   [&](int id) { return std::find(ids.begin(), ids.end(), id) == ids.end(); });
    if (moved)
        game.lobbyRowsMovedAt = game.time;
    game.lobbyRowIds = std::move(ids);
    return game.time - game.lobbyRowsMovedAt >= rowsSettleSeconds;
}

// The host's buttons on the player rows before a match: in a Battle lobby
// hero, level and remove per bot; "Send away" beside every guest, taken only
// while the rows are settled.
void buildPlayerRows(ZentTimewheel& game, bool botRows)
{
    const mp::Session& session = game.mpSession;
    const std::vector<mp::Player>& players = session.players;
    const bool settled = rowsSettled(game);
    for (std::size_t i = 0; i < players.size(); ++i)
    {
        const int index = static_cast<int>(i);
        const float y = 208 + 38.0f * static_cast<float>(i);
        if (players[i].bot && botRows)
        {
            game.buttons.push_back(makeButton("<  " + heroName(players[i].hero) + "  >", 200 + index, 236, y, 130, 32));
            game.buttons.push_back(makeButton(mp::botLevelName(players[i].level), 300 + index, 372, y, 84, 32));
            game.buttons.push_back(makeButton("X", 400 + index, 462, y, 30, 32));
        }
        else if (!players[i].bot && players[i].id != session.myId)
        {
            game.buttons.push_back(makeButton("Send away", sendAwayId + players[i].id, 392, y, 100, 32, settled));
        }
    }
}

void buildLobbyButtons(ZentTimewheel& game)
{
    const mp::Session& session = game.mpSession;
    std::vector<Button>& list = game.buttons;
    if (!session.active())
    {
        list.push_back(makeButton("Cancel", 100, 40, 480, 140, 42));
        return;
    }
    const bool host = session.role == mp::roleHost;
    const bool open = !session.started;
    const bool battleSetup = host && session.mode == mp::modeBattle && open;
    list.push_back(makeButton("Hero:   <  " + heroName(game.playerHero) + "  >", 1, 540, 200, 380, 40));
    if (host)
    {
        list.push_back(makeButton("Mode:   <  " + mp::modeName(session.mode) + "  >", 2, 540, 248, 380, 40, open));
        list.push_back(makeButton("<  " + mp::matchMapName(session.mode, session.map) + "  >", 3, 540, 296, 380, 40,
                                  open));
        if (session.mode == mp::modeTogether)
            list.push_back(makeButton("Start in:  <  " + mp::regionLabel(session.part) + "  >", 4, 540, 344, 380,
                                      40, open));
    }
    if (battleSetup && static_cast<int>(session.players.size()) < lobbyPlayerLimit)
    {
        const std::string botHero = game.addBotHero < 0 ? "Random" : heroName(game.addBotHero);
        list.push_back(makeButton("+ Add bot", 20, 540, 344, 118, 40));
        list.push_back(makeButton("<  " + botHero + "  >", 21, 664, 344, 160, 40));
        list.push_back(makeButton(mp::botLevelName(game.addBotLevel), 22, 830, 344, 90, 40));
    }
    if (host)
        list.push_back(makeButton(open ? "Start!" : "Match going on...", 5, 720, 412, 200, 50, open));
    // The player rows, drawn left of the options, come after them: Down walks
    // the options' column, Left and Right reach a row beside.
    if (host && open)
        buildPlayerRows(game, battleSetup);
    if (!session.code.empty())
        list.push_back(makeButton("Copy code", 6, 340, 174, 140, 32));
    list.push_back(makeButton("Leave lobby", 100, 40, 480, 180, 42));
    if (host && !session.sentAway.empty())
        list.push_back(makeButton("Let the sent away back in", letBackId, 232, 480, 264, 42));
    // A practice lobby stays in Battle: its Mode steps nothing.
    for (Button& button : list)
        button.stepsSideways = isCycledOption(button.id) && !(button.id == 2 && session.practiceMode);
}

} // namespace

void ZentTimewheel::loadPlayerName()
{
    if (scenarioMode)
    {
        const std::string fromEnv = getEnv("ZENTTW_NAME");
        playerName = mp::cleanName(fromEnv.empty() ? "Tester" : fromEnv);
        return;
    }
    std::string contents;
    std::string found;
    if (readSaveFile(savefile::playerName, contents))
        found = mp::readPlayerNameText(contents);
    if (!found.empty())
    {
        playerName = mp::cleanName(found);
        return;
    }
    // The default is not written: the player has not picked a name yet.
    std::random_device device;
    playerName = "Player" + std::to_string(device() % 900 + 100);
}

void ZentTimewheel::savePlayerName()
{
    if (editField == mp::fieldName)
    {
        playerName = mp::cleanName(playerName);
        if (!scenarioMode)
            writeSaveFile(playerNamePath(), playerName);
        mpSession.setHero(playerHero);
    }
    editField = mp::fieldNone;
}

void ZentTimewheel::typeChar(std::uint32_t character)
{
    if (editField == mp::fieldName)
        playerName = mp::typeIntoField(editField, playerName, character);
    else if (editField == mp::fieldCode)
    {
        codeEntry = mp::typeIntoField(editField, codeEntry, character);
        onCodeEdited();
    }
}

void ZentTimewheel::eraseTypedChar()
{
    std::string* field = editField == mp::fieldName ? &playerName : editField == mp::fieldCode ? &codeEntry : nullptr;
    if (field && !field->empty())
        field->pop_back();
    if (editField == mp::fieldCode)
        onCodeEdited();
}

void ZentTimewheel::pasteClipboard()
{
    const std::string pasted = mp::readClipboard();
    if (editField == mp::fieldName)
        playerName = mp::pasteIntoField(editField, playerName, pasted);
    else if (editField == mp::fieldCode)
    {
        codeEntry = mp::pasteIntoField(editField, codeEntry, pasted);
        onCodeEdited();
    }
}

// The error under the menu tells of an earlier try; once the player has
// typed a code that reads as an invite code, it no longer applies.
void ZentTimewheel::onCodeEdited()
{
    if (mp::parseCode(codeEntry).ok)
        mpSession.forgetError();
}

void ZentTimewheel::joinByCode()
{
    savePlayerName();
    const mp::CodeInfo code = mp::parseCode(codeEntry);
    if (!code.ok)
    {
        mpSession.forgetError();
        mpSession.error = "That doesn't look like an invite code. It's like ZENT-ABC-DEFG.";
        playSound(Sfx::RefusalBuzz, 1.0f);
        return;
    }
    const bool accepted =
        code.online ? mpSession.joinOnline(code.value, code.port - mp::firstLobbyPort, playerName, playerHero)
                    : mpSession.joinLan(sf::IpAddress(code.value), code.port, playerName, playerHero);
    if (accepted)
        setScreen(Screen::Lobby);
    else
        playSound(Sfx::RefusalBuzz, 1.0f);
}

void ZentTimewheel::buildMultiplayerButtons()
{
    if (screen == Screen::MultiplayerMenu)
    {
        buildMenuButtons(*this);
    }
    else if (screen == Screen::Lobby)
    {
        buildLobbyButtons(*this);
    }
    else if (screen == Screen::MatchResults)
    {
        // A guest's only button sits in the middle.
        const bool host = mpSession.role == mp::roleHost;
        buttons.push_back(makeButton("Back to the lobby", 0, host ? 250 : 370, 470, 220, 44));
        if (host)
            buttons.push_back(makeButton("Play again", 1, 490, 470, 220, 44));
    }
}

// The host, or a guest the host has welcomed, tells the lobby its hero.
void ZentTimewheel::tellSessionHero()
{
    if (mpSession.role == mp::roleHost || (mpSession.role == mp::roleGuest && mpSession.joined))
        mpSession.setHero(playerHero);
}

void ZentTimewheel::cycleLobbyOption(int id, int direction)
{
    const int count = heroCount();
    mp::Session& session = mpSession;
    if (id == 1)
    {
        playerHero = (playerHero + direction + count) % count;
        tellSessionHero();
    }
    else if (id == 21)
    {
        // Runs through "Random" (-1) and every hero.
        addBotHero = (addBotHero + direction + count + 2) % (count + 1) - 1;
    }
    else if (id == 22)
    {
        addBotLevel = (addBotLevel + direction + 3) % 3;
    }
    else if (id >= 200 && id <= 499)
    {
        const std::size_t index = static_cast<std::size_t>(id % 100);
        if (index >= session.players.size() || !session.players[index].bot)
            return;
        mp::Player bot = session.players[index];
        if (id < 300)
            bot.hero = (bot.hero + direction + count) % count;
        else if (id < 400)
            bot.level = (bot.level + direction + 3) % 3;
        session.setBot(bot.id, bot.hero, bot.level);
    }
    else if (id >= 2 && id <= 4 && screen == Screen::Lobby && session.role == mp::roleHost && !session.started)
    {
        int mode = session.practiceMode ? mp::modeBattle : session.mode;
        int map = session.map;
        int part = session.part;
        if (id == 2)
        {
            mode = session.practiceMode ? mp::modeBattle : (mode + direction + 4) % 4;
            map = 0;
            part = 0;
        }
        else if (id == 3)
        {
            const int maps = mode == mp::modeTogether ? caseCount : mp::matchMapCount;
            map = (map + maps + direction) % maps;
        }
        else
        {
            part = (part + direction + 6) % 6;
        }
        session.setMatch(static_cast<std::uint8_t>(mode), map, part);
    }
}

void ZentTimewheel::activateMultiplayerButton(int id)
{
    // Left and right step the selected option first, every frame.
    const bool stepKey = input.menuLeft || input.menuRight;
    if (stepKey && editField == mp::fieldNone && selectedButton >= 0 &&
        selectedButton < static_cast<int>(buttons.size()))
    {
        const int selectedId = buttons[static_cast<std::size_t>(selectedButton)].id;
        if (isCycledOption(selectedId))
        {
            cycleLobbyOption(selectedId, input.menuRight ? 1 : -1);
            playSound(Sfx::MenuBlip, 1.0f);
        }
    }
    if (id < 0)
        return;
    if (screen == Screen::MultiplayerMenu)
    {
        onMultiplayerMenuAction(id);
    }
    else if (screen == Screen::Lobby)
    {
        onLobbyAction(id);
    }
    else if (screen == Screen::MatchResults)
    {
        if (id == 0)
            setScreen(mpSession.role == mp::roleIdle ? Screen::MultiplayerMenu : Screen::Lobby);
        else if (id == 1)
            mpSession.startMatch();
    }
}

void ZentTimewheel::onMultiplayerMenuAction(int id)
{
    if (id == 0)
    {
        if (editField == mp::fieldName)
            savePlayerName();
        else
            editField = mp::fieldName;
        return;
    }
    if (id == 4)
    {
        // Moving from the name to the code does not save the name.
        editField = editField == mp::fieldCode ? mp::fieldNone : mp::fieldCode;
        return;
    }
    savePlayerName();
    const std::vector<mp::FoundLobby> found = mp::listedLobbies(mpSession.foundLobbies);
    switch (id)
    {
    case 1:
        playerHero = (playerHero + 1) % heroCount();
        tellSessionHero();
        break;
    case 2:
    case 3:
        if (mpSession.host(id == 3, playerName, playerHero))
        {
            mpSession.setMatch(mpSession.mode, mpSession.map, mpSession.part);
            setScreen(Screen::Lobby);
        }
        else
        {
            playSound(Sfx::RefusalBuzz, 1.0f);
        }
        break;
    case 5:
        joinByCode();
        break;
    case 7:
        mpSession.practice(playerName, playerHero);
        addLobbyBot();
        setScreen(Screen::Lobby);
        break;
    case 10:
    case 11:
    case 12:
    {
        const std::size_t index = static_cast<std::size_t>(id - 10);
        if (index < found.size())
        {
            const mp::FoundLobby lobby = found[index];
            if (mpSession.joinLan(sf::IpAddress(lobby.address), lobby.port, playerName, playerHero))
                setScreen(Screen::Lobby);
        }
        break;
    }
    case 100:
        mpSession.leave();
        setScreen(Screen::Title);
        break;
    default:
        break;
    }
}

void ZentTimewheel::onLobbyAction(int id)
{
    if (id == 1 || id == 2 || id == 3 || id == 4 || id == 21 || id == 22)
    {
        cycleLobbyOption(id, 1);
    }
    else if (id == 5)
    {
        mpSession.startMatch();
    }
    else if (id == 6)
    {
        mp::writeClipboard("Join my ZentTimewheel lobby! Open Multiplayer and type the code: " + mpSession.code);
        addNote("Code copied!");
    }
    else if (id == 20)
    {
        addLobbyBot();
    }
    else if (id == 100)
    {
        mpSession.leave();
        setScreen(Screen::MultiplayerMenu);
    }
    else if (id >= 200 && id <= 399)
    {
        cycleLobbyOption(id, 1);
        playSound(Sfx::MenuBlip, 1.0f);
    }
    else if (id >= 400 && id <= 499)
    {
        removeLobbyBot(id - 400);
    }
    else if (id > sendAwayId && id <= sendAwayId + mp::maxPlayerId)
    {
        sendAwayFromLobby(id - sendAwayId);
    }
    else if (id == letBackId)
    {
        mpSession.letSentAwayBack();
        addNote("Everyone you sent away may join again.");
        playSound(Sfx::MenuBlip, 1.0f);
    }
}

// "Send away" on a guest's row: the session refuses that guest's place and
// tells it why; the list shrinks, so the cursor goes back to the top. A guest
// who left meanwhile is nobody to send away.
void ZentTimewheel::sendAwayFromLobby(int playerId)
{
    const bool sent = mpSession.sendAway(playerId);
    selectedButton = 0;
    playSound(sent ? Sfx::MenuBlip : Sfx::RefusalBuzz, 1.0f);
}

// The X of a bot row: the host drops every bot with that player's id.
void ZentTimewheel::removeLobbyBot(int index)
{
    std::vector<mp::Player>& players = mpSession.players;
    if (index < 0 || index >= static_cast<int>(players.size()) || !players[static_cast<std::size_t>(index)].bot)
        return;
    if (mpSession.role == mp::roleHost && !mpSession.started)
    {
        const int botId = players[static_cast<std::size_t>(index)].id;
        std::erase_if(players, [botId](const mp::Player& player) { return player.bot && player.id == botId; });
        mpSession.sendState();
    }
    selectedButton = 0;
    playSound(Sfx::MenuBlip, 1.0f);
}

// "+ Add bot": the chosen hero, or for "Random" one draw of the match
// generator; the session refuses outside a host's Battle lobby or when full.
void ZentTimewheel::addLobbyBot()
{
    int botHero = addBotHero;
    if (botHero < 0)
    {
        const int heroes = heroCount();
        botHero = static_cast<int>(static_cast<float>(heroes) * nextMatchRandom(matchRng)) % heroes;
    }
    playSound(mpSession.addBot(botHero, addBotLevel) ? Sfx::MenuBlip : Sfx::RefusalBuzz, 1.0f);
}

// Pause's match row. The host ends the match for everyone; a guest leaves it.
void ZentTimewheel::onPauseMatchExit()
{
    if (mpSession.role == mp::roleHost)
    {
        if (mpSession.started)
            mpSession.finishMatch(matchPlay.matchMode != mp::modeTogether);
        return;
    }
    // A guest quitting a Battle gives up every life it has left, so the
    // others' match can end without waiting for the time limit.
    if (matchPlay.inMatch && matchPlay.matchMode == mp::modeBattle && !matchPlay.fighter.eliminated)
    {
        for (int life = 0; life < matchPlay.fighter.lives; ++life)
            mpSession.reportKnockout(mpSession.myId);
    }
    matchPlay.inMatch = false;
    setScreen(Screen::Lobby);
}
