/*
 * Keeps the list of enabled hacking points and raises the hub's all-hacked event when a refresh
 * finds none unhacked.
 */
#include "game/level/HackingPointControler.h"

#include "game/flow/Managers.h"
#include "game/level/HackingPoint.h"

#include <algorithm>

void HackingPointControler::RefreshHackingController() {
    // Without this, an empty list would pass the loop and count as fully hacked.
    if (AllHackingPoints.empty()) return;
    for (HackingPoint* point : AllHackingPoints)
        if (!point->isHacked) return;
    EventManager* hub = Managers::EventManager.get();
    if (hub && !hub->OnAllPointsHacked.empty()) hub->OnAllPointsHacked.Raise();
}

void HackingPointControler::ResetHackingController() {
    AllHackingPoints.clear();
}

void HackingPointControler::Add(HackingPoint* point) {
    if (std::find(AllHackingPoints.begin(), AllHackingPoints.end(), point) == AllHackingPoints.end())
        AllHackingPoints.push_back(point);
}
