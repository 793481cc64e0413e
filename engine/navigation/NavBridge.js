// Recast/Detour for the browser build: the @recast-navigation/wasm module, which the page loads
// before the game and keeps as globalThis.DecoyRecast. Its memory is not ours, so every array is
// copied across. One mesh, one query and one crowd at a time.
mergeInto(LibraryManager.library, {
  $DecoyNav: {
    mesh: null, query: null, crowd: null, filter: null, detour: null, next: null, tiles: [],
    maxAgentRadius: 2, walkFlag: 1,
    R: function() { return globalThis.DecoyRecast || null; },
    vec: function(ptr) { return [HEAPF32[ptr >> 2], HEAPF32[(ptr >> 2) + 1], HEAPF32[(ptr >> 2) + 2]]; },
    floats: function(ptr, n) { return Array.from(HEAPF32.subarray(ptr >> 2, (ptr >> 2) + n)); },
    agentParams: function(R, ptr) {
      var f = DecoyNav.floats(ptr, 8);
      var p = new R.dtCrowdAgentParams();
      p.set_radius(f[0]); p.set_height(f[1]); p.set_maxAcceleration(f[2]); p.set_maxSpeed(f[3]);
      p.set_collisionQueryRange(f[4]); p.set_pathOptimizationRange(f[5]); p.set_updateFlags(f[6]);
      p.set_separationWeight(f[7]); p.set_obstacleAvoidanceType(0); p.set_queryFilterType(0);
      return p;
    },
    clear: function() {
      var R = DecoyNav.R();
      if (DecoyNav.crowd) DecoyNav.detour.freeCrowd(DecoyNav.crowd);
      if (DecoyNav.query) DecoyNav.query.destroy();
      if (DecoyNav.next) DecoyNav.detour.freeCrowd(DecoyNav.next);
      if (DecoyNav.mesh) DecoyNav.mesh.destroy();
      // The baked tiles were added without DT_TILE_FREE_DATA: freed here, after the mesh.
      DecoyNav.tiles.forEach(function(t) { t.free(); if (R) R.destroy(t); });
      DecoyNav.tiles = [];
      if (DecoyNav.filter && R) R.destroy(DecoyNav.filter);
      DecoyNav.mesh = DecoyNav.query = DecoyNav.crowd = DecoyNav.next = DecoyNav.filter = null;
    },
    // The query and the crowd over DecoyNav.mesh; 0, or 11 (kNavStepCrowd).
    finish: function(R, maxAgents, maxAgentRadius, walkFlag) {
      DecoyNav.detour = DecoyNav.detour || new R.Detour();
      DecoyNav.maxAgentRadius = maxAgentRadius;
      DecoyNav.walkFlag = walkFlag;
      var query = new R.NavMeshQuery();
      var crowd = DecoyNav.detour.allocCrowd();
      DecoyNav.query = query;
      DecoyNav.crowd = crowd;
      if (DecoyNav.detour.statusFailed(query.init(DecoyNav.mesh, 2048)) ||
          !crowd.init(maxAgents, maxAgentRadius, DecoyNav.mesh.getNavMesh())) {
        DecoyNav.clear();
        return 11;
      }
      crowd.getEditableFilter(0).setIncludeFlags(walkFlag);
      DecoyNav.filter = new R.dtQueryFilter();
      DecoyNav.filter.setIncludeFlags(walkFlag);
      return 0;
    },
  },

  decoy_nav_build__deps: ['$DecoyNav'],
  decoy_nav_build: function(verts, nverts, tris, areas, ntris, config) {
    var R = DecoyNav.R();
    if (!R) return 12;
    DecoyNav.clear();
    var c = DecoyNav.floats(config, 27);
    var cs = c[0], ch = c[1], slope = c[2], wHeight = c[3], wClimb = c[4], wRadius = c[5];
    var maxEdgeLen = c[6], maxError = c[7], minArea = c[8], mergeArea = c[9], nvp = c[10];
    var sampleDist = c[11], sampleError = c[12], agentHeight = c[13], agentRadius = c[14];
    var agentClimb = c[15], maxAgents = c[16], maxAgentRadius = c[17], walkFlag = c[18];
    var bmin = [c[19], c[20], c[21]], bmax = [c[22], c[23], c[24]], width = c[25], height = c[26];
    var rc = new R.Recast();
    var ctx = new R.rcContext();
    var v = new R.FloatArray(); v.copy(HEAPF32.subarray(verts >> 2, (verts >> 2) + nverts * 3), nverts * 3);
    var t = new R.IntArray(); t.copy(HEAP32.subarray(tris >> 2, (tris >> 2) + ntris * 3), ntris * 3);
    var a = new R.UnsignedCharArray(); a.copy(HEAPU8.subarray(areas, areas + ntris), ntris);
    var hf = rc.allocHeightfield(), chf = null, cset = null, pmesh = null, dmesh = null;
    var step = 0;
    try {
      if (!rc.createHeightfield(ctx, hf, width, height, bmin, bmax, cs, ch)) return (step = 1);
      if (!rc.rasterizeTriangles(ctx, v, nverts, t, a, ntris, hf, wClimb)) return (step = 2);
      rc.filterLowHangingWalkableObstacles(ctx, wClimb, hf);
      rc.filterLedgeSpans(ctx, wHeight, wClimb, hf);
      rc.filterWalkableLowHeightSpans(ctx, wHeight, hf);
      chf = rc.allocCompactHeightfield();
      if (!rc.buildCompactHeightfield(ctx, wHeight, wClimb, hf, chf)) return (step = 3);
      if (!rc.erodeWalkableArea(ctx, wRadius, chf)) return (step = 4);
      if (!rc.buildDistanceField(ctx, chf) || !rc.buildRegions(ctx, chf, 0, minArea, mergeArea)) return (step = 5);
      cset = rc.allocContourSet();
      if (!rc.buildContours(ctx, chf, maxError, maxEdgeLen, cset, R.RC_CONTOUR_TESS_WALL_EDGES)) return (step = 6);
      pmesh = rc.allocPolyMesh();
      if (!rc.buildPolyMesh(ctx, cset, nvp, pmesh)) return (step = 7);
      dmesh = rc.allocPolyMeshDetail();
      if (!rc.buildPolyMeshDetail(ctx, pmesh, chf, sampleDist, sampleError, dmesh)) return (step = 8);
      var npolys = pmesh.get_npolys();
      if (npolys === 0) return (step = 9);
      // Queries skip polygons whose flags are 0.
      for (var i = 0; i < npolys; ++i) pmesh.set_flags(i, walkFlag);
      var params = new R.dtNavMeshCreateParams();
      var builder = new R.DetourNavMeshBuilder();
      builder.setPolyMeshCreateParams(params, pmesh);
      builder.setPolyMeshDetailCreateParams(params, dmesh);
      params.set_walkableHeight(agentHeight);
      params.set_walkableRadius(agentRadius);
      params.set_walkableClimb(agentClimb);
      params.set_cs(cs);
      params.set_ch(ch);
      params.set_buildBvTree(true);
      var made = builder.createNavMeshData(params);
      R.destroy(params);
      if (!made.get_success()) return (step = 10);
      var mesh = new R.NavMesh();
      if (!mesh.initSolo(made.get_navMeshData())) { mesh.destroy(); return (step = 10); }
      DecoyNav.mesh = mesh;
      return (step = DecoyNav.finish(R, maxAgents, maxAgentRadius, walkFlag));
    } finally {
      if (dmesh) rc.freePolyMeshDetail(dmesh);
      if (pmesh) rc.freePolyMesh(pmesh);
      if (cset) rc.freeContourSet(cset);
      if (chf) rc.freeCompactHeightfield(chf);
      rc.freeHeightfield(hf);
      v.free(); t.free(); a.free();
      R.destroy(v); R.destroy(t); R.destroy(a); R.destroy(ctx); R.destroy(rc);
      if (step !== 0) DecoyNav.clear();
    }
  },

  decoy_nav_load__deps: ['$DecoyNav'],
  decoy_nav_load: function(params, tiles, sizes, count, crowdConfig) {
    var R = DecoyNav.R();
    if (!R) return 12;
    DecoyNav.clear();
    DecoyNav.detour = DecoyNav.detour || new R.Detour();
    var c = DecoyNav.floats(crowdConfig, 3);
    var p = new R.dtNavMeshParams();
    for (var k = 0; k < 3; ++k) p.set_orig(k, HEAPF32[(params >> 2) + k]);
    p.set_tileWidth(HEAPF32[(params >> 2) + 3]);
    p.set_tileHeight(HEAPF32[(params >> 2) + 4]);
    p.set_maxTiles(HEAP32[(params >> 2) + 5]);
    p.set_maxPolys(HEAP32[(params >> 2) + 6]);
    var mesh = new R.NavMesh();
    var ok = mesh.initTiled(p);
    R.destroy(p);
    DecoyNav.mesh = mesh;
    var ref = new R.UnsignedIntRef();
    for (var i = 0; ok && i < count; ++i) {
      var at = HEAPU32[(tiles >> 2) + i], size = HEAP32[(sizes >> 2) + i];
      var data = new R.UnsignedCharArray();
      data.copy(HEAPU8.subarray(at, at + size), size);
      DecoyNav.tiles.push(data);
      ok = !DecoyNav.detour.statusFailed(mesh.addTile(data, 0, 0, ref));
    }
    R.destroy(ref);
    if (!ok) { DecoyNav.clear(); return 10; }
    return DecoyNav.finish(R, c[0], c[1], c[2]);
  },

  decoy_nav_clear__deps: ['$DecoyNav'],
  decoy_nav_clear: function() { DecoyNav.clear(); },

  decoy_nav_nearest__deps: ['$DecoyNav'],
  decoy_nav_nearest: function(pos, extents, out) {
    var R = DecoyNav.R();
    if (!R || !DecoyNav.query) return 0;
    var ref = new R.UnsignedIntRef(), pt = new R.Vec3(), over = new R.BoolRef();
    var status = DecoyNav.query.findNearestPoly(DecoyNav.vec(pos), DecoyNav.vec(extents), DecoyNav.filter,
                                                ref, pt, over);
    var found = DecoyNav.detour.statusFailed(status) ? 0 : (ref.value >>> 0);
    if (found) {
      HEAPF32[out >> 2] = pt.get_x(); HEAPF32[(out >> 2) + 1] = pt.get_y(); HEAPF32[(out >> 2) + 2] = pt.get_z();
    }
    R.destroy(ref); R.destroy(pt); R.destroy(over);
    return found;
  },

  decoy_crowd_add__deps: ['$DecoyNav'],
  decoy_crowd_add: function(pos, params) {
    var R = DecoyNav.R();
    if (!R || !DecoyNav.crowd) return -2;
    var p = DecoyNav.agentParams(R, params);
    var slot = DecoyNav.crowd.addAgent(DecoyNav.vec(pos), p);
    R.destroy(p);
    if (slot >= 0 && DecoyNav.crowd.getAgent(slot).get_state() === R.DT_CROWDAGENT_STATE_INVALID) {
      DecoyNav.crowd.removeAgent(slot);
      slot = -2;
    }
    return slot;
  },

  decoy_crowd_grow_begin__deps: ['$DecoyNav'],
  decoy_crowd_grow_begin: function(size) {
    if (!DecoyNav.crowd) return 0;
    var next = DecoyNav.detour.allocCrowd();
    if (!next.init(size, DecoyNav.maxAgentRadius, DecoyNav.mesh.getNavMesh())) {
      DecoyNav.detour.freeCrowd(next);
      return 0;
    }
    next.getEditableFilter(0).setIncludeFlags(DecoyNav.walkFlag);
    DecoyNav.next = next;
    return 1;
  },

  // The agent where it stands, moving as it moved.
  decoy_crowd_grow_move__deps: ['$DecoyNav'],
  decoy_crowd_grow_move: function(slot, params) {
    var R = DecoyNav.R();
    var old = DecoyNav.crowd.getAgent(slot);
    var pos = [old.get_npos(0), old.get_npos(1), old.get_npos(2)];
    var p = DecoyNav.agentParams(R, params);
    var moved = DecoyNav.next.addAgent(pos, p);
    R.destroy(p);
    if (moved < 0) return moved;
    var ag = DecoyNav.next.getEditableAgent(moved);
    for (var i = 0; i < 3; ++i) {
      ag.set_vel(i, old.get_vel(i)); ag.set_dvel(i, old.get_dvel(i)); ag.set_nvel(i, old.get_nvel(i));
    }
    return moved;
  },

  decoy_crowd_grow_end__deps: ['$DecoyNav'],
  decoy_crowd_grow_end: function() {
    DecoyNav.detour.freeCrowd(DecoyNav.crowd);
    DecoyNav.crowd = DecoyNav.next;
    DecoyNav.next = null;
  },

  decoy_crowd_remove__deps: ['$DecoyNav'],
  decoy_crowd_remove: function(slot) { if (DecoyNav.crowd) DecoyNav.crowd.removeAgent(slot); },

  decoy_crowd_update_params__deps: ['$DecoyNav'],
  decoy_crowd_update_params: function(slot, params) {
    var R = DecoyNav.R();
    if (!R || !DecoyNav.crowd) return;
    var p = DecoyNav.agentParams(R, params);
    DecoyNav.crowd.updateAgentParameters(slot, p);
    R.destroy(p);
  },

  decoy_crowd_request_move__deps: ['$DecoyNav'],
  decoy_crowd_request_move: function(slot, ref, pos) {
    if (!DecoyNav.crowd) return 0;
    return DecoyNav.crowd.requestMoveTarget(slot, ref >>> 0, DecoyNav.vec(pos)) ? 1 : 0;
  },

  decoy_crowd_halt__deps: ['$DecoyNav'],
  decoy_crowd_halt: function(slot) {
    if (!DecoyNav.crowd) return;
    DecoyNav.crowd.resetMoveTarget(slot);
    var ag = DecoyNav.crowd.getEditableAgent(slot);
    for (var i = 0; i < 3; ++i) { ag.set_vel(i, 0); ag.set_dvel(i, 0); ag.set_nvel(i, 0); }
  },

  decoy_crowd_update__deps: ['$DecoyNav'],
  decoy_crowd_update: function(dt) { if (DecoyNav.crowd) DecoyNav.crowd.update(dt, null); },

  decoy_crowd_agent__deps: ['$DecoyNav'],
  decoy_crowd_agent: function(slot, out) {
    var o = out >> 2;
    if (!DecoyNav.crowd) { HEAPF32.fill(0, o, o + 21); return; }
    var ag = DecoyNav.crowd.getAgent(slot);
    for (var i = 0; i < 3; ++i) { HEAPF32[o + i] = ag.get_npos(i); HEAPF32[o + 3 + i] = ag.get_vel(i); }
    var n = ag.get_ncorners();
    HEAPF32[o + 6] = ag.get_targetState();
    HEAPF32[o + 7] = n;
    HEAPF32[o + 8] = n > 0 && (ag.get_cornerFlags(n - 1) & 2) ? 1 : 0; // DT_STRAIGHTPATH_END
    for (var k = 0; k < 12; ++k) HEAPF32[o + 9 + k] = k < n * 3 ? ag.get_cornerVerts(k) : 0;
  },
});
