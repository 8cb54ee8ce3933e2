// Race places at the game's frame pace over lines of different kinds: a
// guest's messages reach the host late, steadily or all at once after an
// outage, and the host still places every finisher by the time it reported,
// announcing each place once and never changing it.
#include "mp/net/messages.hpp"
#include "mp/net/session.hpp"
#include "mp_session_support.hpp"

#include <gtest/gtest.h>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

using namespace mp;

namespace
{

constexpr float frameTime = 1.0f / 60.0f;

// A line from a guest to the host: every message arrives `lag` seconds after
// it was sent, and what is sent during the outage waits until it ends.
struct Line
{
    float lag = 0.0f;
    float outageFrom = -1.0f;
    float outageLength = 0.0f;

    float arrival(float sentAt) const
    {
        const float arrives = sentAt + lag;
        const float outageEnd = outageFrom + outageLength;
        if (outageFrom >= 0.0f && arrives >= outageFrom && arrives < outageEnd)
            return outageEnd;
        return arrives;
    }
};

// Gus races as a guest over the line, Hanna hosts and races herself; both
// games run at 60 frames a second, Gus's clock a frame behind the host's.
struct RaceOverALine
{
    Session host;
    Line line;
    std::deque<std::pair<float, Bytes>> onTheLine;  // arrival time, message
    int frame = 0;
    bool gusFinished = false;
    float gusTime = 0.0f;

    explicit RaceOverALine(Line over) : line(over)
    {
        openPracticeLobby(host, modeRace, {"Gus"});
        host.startMatch();
        guestConn(host, 1);
    }

    void send(float sentAt, const Bytes& message)
    {
        onTheLine.emplace_back(line.arrival(sentAt), message);
    }

    // Gus reaches the goal at `gusGoal` on his own clock, Hanna at `hannaGoal`.
    void runFrame(float gusGoal, float hannaGoal)
    {
        ++frame;
        const float gusClock = host.matchTime - frameTime;
        if (!gusFinished && gusClock >= gusGoal)
        {
            gusFinished = true;
            gusTime = gusClock;
            send(host.matchTime, writeFinished({gusClock}));
        }
        if (frame % 3 == 0)
        {
            PoseMsg pose;
            pose.round = static_cast<std::uint8_t>(host.round);
            pose.progress = gusFinished ? finishedProgress - gusClock : gusClock * 4.0f;
            send(host.matchTime, writePose(pose, false));
        }
        while (!onTheLine.empty() && onTheLine.front().first <= host.matchTime)
        {
            guestConn(host, 1).inbox.push_back(makePacket(onTheLine.front().second));
            onTheLine.pop_front();
        }
        if (host.started && host.findPlayer(0)->finishTime == 0.0f && host.matchTime >= hannaGoal)
            host.playerFinished(0, host.matchTime);
        host.updateHost(frameTime);
        host.matchTime += frameTime;
    }

    std::vector<std::string> notices() const { return noticesOf(host); }
};

} // namespace

// Gus reaches the goal 0.85 s before Hanna. Over every line he is placed
// 1st with the time his game reported; through an outage over the finish the
// host waits for his report instead of announcing Hanna first.
TEST(RacePlaces, TheFirstToTheGoalWinsWithItsOwnTimeOverEveryLine)
{
    struct Row
    {
        const char* name;
        Line line;
    };
    const std::vector<Row> cases = {
        {"local network", Line{0.002f}},
        {"lagged relay", Line{0.35f}},
        {"8 s outage over the finish", Line{0.05f, 25.0f, 8.0f}},
        {"14 s outage, read over two frames", Line{0.05f, 19.0f, 14.0f}},
    };
    for (const Row& c : cases)
    {
        RaceOverALine race(c.line);
        const float hannaAt = 31.07f;
        while (race.host.started && race.host.matchTime < 60.0f)
            race.runFrame(30.22f, hannaAt);
        EXPECT_FALSE(race.host.started) << c.name;
        EXPECT_EQ(race.notices(), (std::vector<std::string>{"Gus finished 1st!", "Hanna finished 2nd!"})) << c.name;
        const Player& gus = *race.host.findPlayer(1);
        EXPECT_EQ(gus.place, 1) << c.name;
        EXPECT_FLOAT_EQ(gus.finishTime, race.gusTime) << c.name;
        EXPECT_EQ(race.host.findPlayer(0)->place, 2) << c.name;
        const Player& hanna = *race.host.findPlayer(0);
        std::printf("%s: Gus place %d in %.2f s, Hanna place %d in %.2f s\n", c.name, gus.place,
                    static_cast<double>(gus.finishTime), hanna.place, static_cast<double>(hanna.finishTime));
    }
}
