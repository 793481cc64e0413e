#pragma once

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Vector3.h"
#include "engine/navigation/BakedNavMesh.h"
#include "engine/navigation/NavigationAgent.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace engine {

class World;

// What the agent logic (NavMesh.cpp) keeps about a scene's mesh and agents, and the messages
// it gives.
struct NavMeshState {
    explicit NavMeshState(World& w) : world(w) {}

    World& world;
    std::vector<NavigationAgent*> agents;
    int crowdSize = 0;
    std::vector<std::array<Vector3, 3>> floors; // walkable triangles, for exact heights
    bool attempted = false;                     // a build was tried for this scene
    bool usedBaked = false;
    std::string bakedDamage; // why the baked file was not used, when it was damaged
    std::string reason;      // why there is no mesh
    std::string problem;     // the same as told once, when an agent needs it
    bool told = false;

    // A new build: nothing tried, failed or told yet.
    void Begin() {
        attempted = true;
        reason.clear();
        problem.clear();
        told = false;
        usedBaked = false;
        bakedDamage.clear();
    }

    // The one line a baked file that was not used gets, and whether to use it.
    bool TakeBaked(BakedNavMesh::Read read, const std::string& path, const std::string& why) {
        if (read == BakedNavMesh::Read::Stale)
            Log::Info("navigation: " + path + " " + why + "; building the navigation mesh");
        if (read == BakedNavMesh::Read::Damaged) {
            bakedDamage = why;
            Log::Error("navigation: " + path + " is damaged (" + why +
                       "); building the navigation mesh from the scene");
        }
        return read == BakedNavMesh::Read::Loaded;
    }

    bool Fail(std::string why) {
        reason = std::move(why);
        problem = "navigation: " + reason + "; agents will stand still";
        return false;
    }

    // Said once, when the first agent finds no mesh.
    void TellProblemOnce() {
        if (problem.empty() || told) return;
        Log::Error(problem);
        told = true;
    }

    // An agent that could not join, said once for it.
    static void RefuseAgent(NavigationAgent& a, const Vector3& at, const std::string& why) {
        if (!a.reportedOffMesh_)
            Log::Error("navigation: agent '" + a.sceneObject().name() + "' at " + Where(at) + " " + why +
                       "; it stays where it is");
        a.reportedOffMesh_ = true;
    }
    std::string CrowdFull() const {
        return "cannot join the crowd (" + std::to_string(crowdSize) + " agents, and no memory for more)";
    }
    static constexpr const char* kOffMesh = "is not on the navigation mesh";

    // What the crowd was given for the agent, so later changes to its fields are noticed.
    static void NoteApplied(NavigationAgent& a) {
        a.appliedSpeed_ = a.speed;
        a.appliedAcceleration_ = a.acceleration;
        a.appliedRadius_ = a.radius;
        a.appliedHeight_ = a.height;
    }

    // The agents in the crowd, by slot: a grown crowd takes them in the same order.
    std::vector<NavigationAgent*> JoinedInSlotOrder() const {
        std::vector<NavigationAgent*> joined;
        for (NavigationAgent* a : agents)
            if (a->slot_ >= 0) joined.push_back(a);
        std::sort(joined.begin(), joined.end(),
                  [](const NavigationAgent* x, const NavigationAgent* y) { return x->slot_ < y->slot_; });
        return joined;
    }

    // The mesh lies on voxel tops, up to a cell above the real floor: put agents on the floor.
    float FloorHeight(float x, float z, float meshY) const {
        float best = meshY;
        float bestGap = 2.5f * NavBuildSettings::kCellHeight;
        for (const auto& t : floors) {
            const float d = (t[1].x - t[0].x) * (t[2].z - t[0].z) - (t[2].x - t[0].x) * (t[1].z - t[0].z);
            if (std::fabs(d) < 1e-9f) continue;
            const float u = ((x - t[0].x) * (t[2].z - t[0].z) - (t[2].x - t[0].x) * (z - t[0].z)) / d;
            const float v = ((t[1].x - t[0].x) * (z - t[0].z) - (x - t[0].x) * (t[1].z - t[0].z)) / d;
            if (u < -1e-4f || v < -1e-4f || u + v > 1 + 1e-4f) continue;
            const float y = t[0].y + u * (t[1].y - t[0].y) + v * (t[2].y - t[0].y);
            if (std::fabs(y - meshY) < bestGap) {
                bestGap = std::fabs(y - meshY);
                best = y;
            }
        }
        return best;
    }

    static std::string Where(const Vector3& p) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
        return buf;
    }
};

} // namespace engine
