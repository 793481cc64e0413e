#pragma once

#include <vector>

class HackingPoint;

// Keeps every active hacking point and announces when all of them are hacked at once.
struct HackingPointControler {
    static inline std::vector<HackingPoint*> AllHackingPoints;

    static void RefreshHackingController();
    static void ResetHackingController();
    static void Add(HackingPoint* point);
};
