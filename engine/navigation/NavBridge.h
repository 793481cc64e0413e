#pragma once

// The browser build's Recast/Detour: the npm package @recast-navigation/wasm, a WebAssembly module
// of its own, reached through the JavaScript functions of NavBridge.js. Positions are (x, y, z)
// float triples in our memory; the bridge copies them across.
extern "C" {
// Builds the mesh, its query and its crowd from triangles with Recast area ids. config holds
// NavBridgeConfig's floats. 0 on success, else the failed step (a NavBridgeStep).
int decoy_nav_build(const float* verts, int nverts, const int* tris, const unsigned char* areas, int ntris,
                    const float* config);
// Makes the mesh from Detour tile data (a baked mesh), and its query and crowd. params holds
// Detour's dtNavMeshParams; tiles and sizes, count pointers and byte counts (copied across).
// crowd: maxAgents, maxAgentRadius, walkFlag. 0 on success, else kNavStepDetour or kNavStepCrowd.
int decoy_nav_load(const void* params, const unsigned char* const* tiles, const int* sizes, int count,
                   const float* crowd);
void decoy_nav_clear();
// The nearest polygon within the extents, 0 when there is none; its point goes to out.
unsigned decoy_nav_nearest(const float* pos, const float* extents, float* out);
// params: NavBridgeAgent's floats. The slot; -1 when the crowd is full, -2 when the point is
// off the mesh.
int decoy_crowd_add(const float* pos, const float* params);
// A crowd of this size takes over: begun, every agent moved across (its new slot back), ended.
int decoy_crowd_grow_begin(int size);
int decoy_crowd_grow_move(int slot, const float* params);
void decoy_crowd_grow_end();
void decoy_crowd_remove(int slot);
void decoy_crowd_update_params(int slot, const float* params);
int decoy_crowd_request_move(int slot, unsigned ref, const float* pos);
// Drops the target and the velocities: stops at once.
void decoy_crowd_halt(int slot);
void decoy_crowd_update(float dt);
// Fills a NavBridgeAgentState.
void decoy_crowd_agent(int slot, float* out);
}

namespace engine {

enum NavBridgeStep {
    kNavStepHeightfield = 1,
    kNavStepRasterize,
    kNavStepCompact,
    kNavStepErode,
    kNavStepRegions,
    kNavStepContours,
    kNavStepPolygons,
    kNavStepDetail,
    kNavStepNoPolygons,
    kNavStepDetour,
    kNavStepCrowd,
    kNavStepNoModule,
};

struct NavBridgeConfig {
    float cs, ch, walkableSlopeAngle, walkableHeight, walkableClimb, walkableRadius, maxEdgeLen,
        maxSimplificationError, minRegionArea, mergeRegionArea, maxVertsPerPoly, detailSampleDist,
        detailSampleMaxError, agentHeight, agentRadius, agentClimb, maxAgents, maxAgentRadius, walkFlag;
    float bmin[3], bmax[3];
    float width, height;
};

struct NavBridgeAgent {
    float radius, height, maxAcceleration, maxSpeed, collisionQueryRange, pathOptimizationRange, updateFlags,
        separationWeight;
};

constexpr int kNavMaxCorners = 4; // DT_CROWDAGENT_MAX_CORNERS

struct NavBridgeAgentState {
    float npos[3], vel[3];
    float targetState;
    float ncorners;
    float lastCornerIsEnd;
    float corners[kNavMaxCorners * 3];
};

} // namespace engine
