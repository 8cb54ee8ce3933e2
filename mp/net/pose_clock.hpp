// What the host knows of a guest's own match clock, from the poses it hears:
// how far that clock has surely got, and how long the guest's line takes.
#pragma once

namespace mp
{

inline constexpr float poseInterval = 0.05f;     // seconds of a game's match between its poses
// The least time the host allows a line to take: the Start's way to a guest
// and a pose's way back. A line it measured as slower gets what it measured.
inline constexpr float poseLagAllowance = 1.0f;
// A line's way varies from message to message: the host allows half as long
// again as the first pose took.
inline constexpr float lineJitterShare = 0.5f;

// A guest's clock and its poses:
//
//   host    Start sent ............................ first pose heard ... pose n heard
//           |<--------------------- firstHeard --------------------->|
//   guest           Start taken: its clock at 0, first pose out ....... pose n out,
//                   (the Start's way there, held or sent again)         (n - 1) intervals on
//
// A guest's game counts its match from the moment the Start reaches it (the
// same countdown as every game's, then the match clock) and sends a pose at
// each poseInterval of that count; one sent early, ahead of a hit, takes the
// next one's turn. So the n-th pose of the match the host hears went out no
// sooner than n - 1 intervals after its guest took the Start, however late
// the Start came, however slow the guest's frames or uneven its line: a lost
// pose only makes the count lower. The host counts each guest's clock by its
// poses, never past its own clock less the line's lag, so that poses a
// stranger posts under the guest's token cannot run the guest's clock ahead.
struct PoseClock
{
    float firstHeard = -1.0f;   // host seconds from the Start to the first pose heard, -1 none yet
    float sentBy = 0.0f;        // the guest's seconds from the Start to its latest pose, at least
};

// When a game's next pose is due, by its seconds since it took the Start,
// once it has sent one at `elapsed` in the turn due at `dueAt`: the turn
// after, or, past a stall that left it more than a turn behind, a turn from
// now. A pose sent ahead of its turn (ahead of a hit) takes the next turn
// too, so no pose goes out before the turn of the one before it.
float nextPoseDue(float dueAt, float elapsed);

// The most poses a game sends in one frame to catch up with its turns: a
// frame of 0.2 s (5 frames a second) owes four. A longer frame is a stall,
// whose turns are let go.
inline constexpr int poseCatchUp = 4;

// The poses a game's frame owes at `elapsed`, with the next due at `dueAt`,
// which moves on past them: one for each turn that has come, at most
// poseCatchUp; past a stall, the turn after is a turn from now. A game
// drawing fewer frames a second than it sends poses (15 a second: a turn and
// a third a frame) sends two in some frames, so the count the host keeps of
// its clock keeps up with it; one pose a frame would let the count fall a
// quarter behind, and hold back the places of racers who finished before it.
int posesDue(float& dueAt, float elapsed);

// A pose of the match came `sinceStart` seconds after the host sent the Start.
void notePoseHeard(PoseClock& clock, float sinceStart);
// The longest the guest's line takes: the Start's way there and a pose's way
// back, as its first pose measured them (a Start held on the way counted
// in), half as long again; at least poseLagAllowance.
float lineLag(const PoseClock& clock);

// When a pose left its game, by that game's match clock: no sooner than
// `from`, no later than `until`.
struct PoseTime
{
    float from = 0.0f;
    float until = 0.0f;
};

} // namespace mp
