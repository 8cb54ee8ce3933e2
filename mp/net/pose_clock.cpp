// The host's count of a guest's clock by its poses, and the lag of its line
// as the first pose of the match measured it.
#include "mp/net/pose_clock.hpp"

#include <algorithm>

namespace mp
{

float nextPoseDue(float dueAt, float elapsed)
{
    const float next = dueAt + poseInterval;
    return next < elapsed ? elapsed + poseInterval : next;
}

int posesDue(float& dueAt, float elapsed)
{
    int owed = 0;
    while (elapsed >= dueAt && owed < poseCatchUp)
    {
        dueAt += poseInterval;
        ++owed;
    }
    if (elapsed >= dueAt)
        dueAt = elapsed + poseInterval;
    return owed;
}

void notePoseHeard(PoseClock& clock, float sinceStart)
{
    if (clock.firstHeard < 0.0f)
    {
        // It went out once the guest took the Start; the next may have gone
        // out early, ahead of a hit, in the same turn.
        clock.firstHeard = std::max(sinceStart, 0.0f);
        clock.sentBy = -poseInterval;
        return;
    }
    const float counted = clock.sentBy + poseInterval;
    clock.sentBy = std::max(clock.sentBy, std::min(counted, sinceStart - lineLag(clock)));
}

float lineLag(const PoseClock& clock)
{
    return std::max(poseLagAllowance, std::max(clock.firstHeard, 0.0f) * (1.0f + lineJitterShare));
}

} // namespace mp
