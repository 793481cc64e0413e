// `decoy bake` on a copy of the shipped scenes: the baked mesh sits beside the scene, loading
// uses it, a run with it gives the same trace as one without, a mesh baked from other geometry
// (or a damaged or crafted file) is rebuilt with one log line, and a mesh that cannot be written
// is an error.
#include "app/bake/Bake.h"
#include "app/runner/Registration.h"
#include "app/runner/Runner.h"
#include "engine/core/Engine.h"
#include "engine/navigation/BakedNavMesh.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/scene_io/BuildList.h"
#include "engine/storage/DataFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class BakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetStderr(false);
        char tmpl[] = "/tmp/decoy-bake-test-XXXXXX";
        dir = mkdtemp(tmpl);
        fs::copy(DECOY_SOURCE_DIR "/assets", dir + "/assets", fs::copy_options::recursive);
        buildList = dir + "/assets/build.json";
        scene = dir + "/assets/scenes/Level.json";
        baked = dir + "/assets/scenes/Level.navmesh";
        fs::remove(baked); // the shipped one
        app::RegisterAllTypes();
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Trace(const std::string& name) {
        app::RunOptions o;
        o.headless = true;
        o.dataDir = dir + "/data-" + name;
        o.buildList = buildList;
        o.scene = 1;
        o.seed = 5;
        // The first level played through: its guards walk the mesh.
        o.input = DECOY_SOURCE_DIR "/tests/solutions/level1-complete.json";
        o.frames = 900;
        o.trace = dir + "/" + name + ".trace";
        EXPECT_EQ(app::RunHeadless(o), 0);
        std::ifstream in(o.trace);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    // A world with the copied build list's scene loaded, as the game loads it.
    std::unique_ptr<engine::World> Loaded(int index) {
        engine::DataFiles::SetDirectory(dir);
        std::string error;
        auto build = engine::BuildList::Load(buildList, error);
        auto world = std::make_unique<engine::World>();
        EXPECT_TRUE(build) << error;
        if (!build) return world;
        build->Install(*world);
        EXPECT_TRUE(world->LoadSceneNow(index));
        return world;
    }

    // Loads the scene once; the log lines it wrote, and whether the baked mesh was used.
    std::vector<std::string> Load(bool& usedBaked) {
        std::vector<std::string> lines;
        const int sink =
            engine::Log::AddSink([&](engine::LogLevel, std::string_view text) { lines.emplace_back(text); });
        auto world = Loaded(1);
        // As the first level's agents do when it starts.
        engine::NavMesh& mesh = world->system<engine::NavMesh>();
        if (!mesh.built()) mesh.Build();
        EXPECT_TRUE(mesh.built());
        usedBaked = mesh.usedBaked();
        engine::Log::RemoveSink(sink);
        return lines;
    }

    // The level's floor grown by 2 m, as after a bake; returns the scene file as it was.
    std::string GrowFloor() {
        std::ifstream in(scene);
        std::stringstream text;
        text << in.rdbuf();
        std::string original = text.str();
        nlohmann::json doc = nlohmann::json::parse(original);
        bool grown = false;
        std::function<void(nlohmann::json&)> grow = [&](nlohmann::json& objects) {
            for (auto& o : objects) {
                if (!grown && o["name"] == "Floor") {
                    o["components"][0]["size"][0] = o["components"][0]["size"][0].get<float>() + 2;
                    grown = true;
                }
                if (o.contains("children")) grow(o["children"]);
            }
        };
        grow(doc["objects"]);
        EXPECT_TRUE(grown) << "the level has no Floor; update this test";
        std::ofstream(scene, std::ios::trunc) << doc.dump(4);
        return original;
    }

    static std::vector<std::string> Navigation(const std::vector<std::string>& lines) {
        std::vector<std::string> out;
        for (auto& l : lines)
            if (l.starts_with("navigation:")) out.push_back(l);
        return out;
    }

    static std::vector<unsigned char> Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void Write(const std::string& path, const std::vector<unsigned char>& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static std::int32_t Int(const std::vector<unsigned char>& bytes, std::size_t at) {
        std::int32_t v;
        std::memcpy(&v, bytes.data() + at, sizeof v);
        return v;
    }
    static void SetInt(std::vector<unsigned char>& bytes, std::size_t at, std::int32_t v) {
        std::memcpy(bytes.data() + at, &v, sizeof v);
    }
    // The file's last 8 bytes made the checksum of the rest again.
    static void Checksummed(std::vector<unsigned char>& bytes) {
        const std::uint64_t sum =
            engine::BakedNavMesh::Checksum(std::span(bytes).first(bytes.size() - sizeof(std::uint64_t)));
        std::memcpy(bytes.data() + bytes.size() - sizeof sum, &sum, sizeof sum);
    }

    struct Run {
        int status = -1;
        std::string out, err;
    };
    // The shipped executable, as a level designer runs it.
    Run Decoy(const std::string& args) {
        const std::string out = dir + "/out.txt", err = dir + "/err.txt";
        const std::string command =
            std::string(DECOY_LAUNCHER) + " " + DECOY_EXECUTABLE + " " + args + " >" + out + " 2>" + err;
        const int status = std::system(command.c_str());
        Run r;
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::ifstream o(out), e(err);
        std::stringstream so, se;
        so << o.rdbuf();
        se << e.rdbuf();
        r.out = so.str();
        r.err = se.str();
        return r;
    }

    std::string dir, buildList, scene, baked;
};

TEST_F(BakeTest, TheBakedMeshIsUsedAndChangesNothing) {
    const std::string built = Trace("built");
    ASSERT_EQ(app::RunBake({"--build-list", buildList}), 0);
    ASSERT_TRUE(fs::exists(baked));
    bool used = false;
    EXPECT_TRUE(Navigation(Load(used)).empty());
    EXPECT_TRUE(used);
    EXPECT_EQ(Trace("baked"), built);
}

TEST_F(BakeTest, AStaleOrDamagedMeshIsRebuiltWithOneLine) {
    ASSERT_EQ(app::RunBake({"--build-list", buildList}), 0);
    const std::string expected =
        "navigation: " + baked + " was baked from other geometry or settings; building the navigation mesh";
    bool used = true;

    const std::string original = GrowFloor();
    EXPECT_EQ(Navigation(Load(used)), std::vector<std::string>{expected});
    EXPECT_FALSE(used);

    // Back to the baked geometry, but the file lost its end.
    std::ofstream(scene, std::ios::trunc) << original;
    fs::resize_file(baked, fs::file_size(baked) / 2);
    EXPECT_EQ(Navigation(Load(used)),
              std::vector<std::string>{"navigation: " + baked +
                                       " is damaged (its checksum does not match); building the navigation "
                                       "mesh from the scene"});
    EXPECT_FALSE(used);
}

// Files a bake never writes, each with its checksum made right, so that only the bounds on what
// Detour would read stand between them and a crash: each is refused with one line naming what is
// wrong, and the scene's own mesh is built instead.
TEST_F(BakeTest, ACraftedMeshIsRefusedBeforeDetourSeesIt) {
    ASSERT_EQ(app::RunBake({"--build-list", buildList}), 0);
    const std::vector<unsigned char> good = Bytes(baked);
    // The file's header, then tile 0's size and data (dtMeshHeader, then its sections).
    constexpr std::size_t kTiled = 20, kMaxTiles = 44, kCount = 52, kTileSize = 56, kTile = 60;
    auto header = [&](const std::vector<unsigned char>& bytes, std::size_t field) {
        return Int(bytes, kTile + field);
    };
    const std::int32_t polys = header(good, 24), verts = header(good, 28);
    auto align = [](std::size_t n) { return (n + 3) & ~std::size_t{3}; };
    auto count = [&](std::size_t field) { return static_cast<std::size_t>(header(good, field)); };
    const std::size_t polyAt = kTile + 100 + align(12 * static_cast<std::size_t>(verts));
    const std::size_t detailTrisAt = polyAt + align(32 * count(24)) + align(12 * count(32)) +
                                     align(12 * count(36)) + align(12 * count(40));
    struct Case {
        const char* what;
        std::function<void(std::vector<unsigned char>&)> edit;
        const char* reason;
    };
    const Case cases[] = {
        {"polygon count", [](auto& b) { SetInt(b, kTile + 24, 0x7fffffff); },
         "polygon count 2147483647 is out of range"},
        {"vertex count", [](auto& b) { SetInt(b, kTile + 28, Int(b, kTile + 28) + 1000); }, "counts need"},
        {"no links", [](auto& b) { SetInt(b, kTile + 32, 0); }, "no polygons or no links"},
        {"links", [](auto& b) { SetInt(b, kTile + 32, Int(b, kTile + 32) + 1); }, "counts need"},
        {"off-mesh links", [](auto& b) { SetInt(b, kTile + 52, 3); }, "counts disagree"},
        {"detail meshes", [](auto& b) { SetInt(b, kTile + 36, Int(b, kTile + 36) - 1); }, "counts disagree"},
        {"BV nodes", [](auto& b) { SetInt(b, kTile + 48, Int(b, kTile + 48) * 4); }, "counts need"},
        {"tiles", [](auto& b) { SetInt(b, kCount, 100000000); }, "tile count 100000000 is out of range"},
        {"max tiles",
         [](auto& b) {
             const float tile = 51.2f;
             SetInt(b, kTiled, 1);
             std::memcpy(b.data() + kMaxTiles - 8, &tile, sizeof tile);
             std::memcpy(b.data() + kMaxTiles - 4, &tile, sizeof tile);
             SetInt(b, kMaxTiles, 100000000);
             SetInt(b, kMaxTiles + 4, 1024);
         },
         "tiled mesh parameters are out of range"},
        {"tile size", [](auto& b) { SetInt(b, kTileSize, 1 << 30); }, "cut short"},
        {"polygon vertex", [&](auto& b) { b[polyAt + 4] = b[polyAt + 5] = 0xff; },
         "names a vertex past the last"},
        {"polygon neighbour",
         [&](auto& b) {
             b[polyAt + 16] = static_cast<unsigned char>(polys + 7);
             b[polyAt + 17] = static_cast<unsigned char>((polys + 7) >> 8);
         },
         "names a neighbour that is not there"},
        {"polygon size", [&](auto& b) { b[polyAt + 30] = 200; }, "wrong kind or number of vertices"},
        // What the fuzz target found: Detour's nearest-edge search needs a boundary edge and
        // vertices near enough that squared distances stay finite, and a query visits every
        // tile its box touches.
        {"detail edges",
         [&](auto& b) {
             for (std::size_t t = 0; t < count(44); ++t)
                 b[detailTrisAt + 4 * t + 3] = 0;
         },
         "has no boundary edge"},
        {"far vertex",
         [&](auto& b) {
             const float far = 1e30f;
             std::memcpy(b.data() + kTile + 100, &far, sizeof far);
         },
         "a vertex outside its bounds"},
        {"tile width",
         [](auto& b) {
             const float narrow = 1e-5f;
             std::memcpy(b.data() + kMaxTiles - 8, &narrow, sizeof narrow);
         },
         "tiled mesh parameters are out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> bytes = good;
        c.edit(bytes);
        Checksummed(bytes);
        Write(baked, bytes);
        bool used = true;
        const std::vector<std::string> lines = Navigation(Load(used));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind("navigation: " + baked + " is damaged (", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("; building the navigation mesh from the scene"), std::string::npos)
            << lines[0];
        EXPECT_FALSE(used);
    }
}

// A mesh that passes every check but is not what the scene builds (here a vertex moved, the
// checksum made right) is still not written back by a bake.
TEST_F(BakeTest, BakeWritesWhatItBuiltNotWhatItRead) {
    ASSERT_EQ(app::RunBake({"--build-list", buildList}), 0);
    const std::vector<unsigned char> fresh = Bytes(baked);
    std::vector<unsigned char> moved = fresh;
    float x = 0;
    std::memcpy(&x, moved.data() + 60 + 100, sizeof x);
    x += 3;
    std::memcpy(moved.data() + 60 + 100, &x, sizeof x);
    Checksummed(moved);
    Write(baked, moved);
    bool used = false;
    Load(used);
    ASSERT_TRUE(used) << "the moved vertex should pass the checks, or this test tests nothing";
    ASSERT_EQ(app::RunBake({"--build-list", buildList}), 0);
    EXPECT_TRUE(Bytes(baked) == fresh);
}

// `decoy check` writes nothing: a missing mesh is no finding (the game builds its own), a
// damaged or stale one is a finding naming `decoy bake`, and after a bake the check is clean.
TEST_F(BakeTest, CheckReportsADamagedOrStaleMeshAndWritesNothing) {
    const Run missing = Decoy("check --build-list " + buildList);
    EXPECT_EQ(missing.status, 0) << missing.out << missing.err;
    EXPECT_FALSE(fs::exists(baked));
    // One finding, exit 1, and the file as it was.
    auto expectFinding = [&](const std::string& what) {
        const std::vector<unsigned char> before = Bytes(baked);
        const Run r = Decoy("check --build-list " + buildList);
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_NE(
            r.out.find(scene + ": the baked navmesh " + baked + what + "; `decoy bake` writes it anew\n"),
            std::string::npos)
            << r.out;
        EXPECT_TRUE(Bytes(baked) == before);
    };

    ASSERT_EQ(app::RunBake({"--build-list", buildList}), 0);
    std::vector<unsigned char> flipped = Bytes(baked);
    flipped[flipped.size() / 2] ^= 0x10;
    Write(baked, flipped);
    expectFinding(" is damaged (its checksum does not match)");

    ASSERT_EQ(app::RunBake({"--build-list", buildList}), 0);
    const std::string original = GrowFloor();
    expectFinding(" was baked from other geometry or settings");

    std::ofstream(scene, std::ios::trunc) << original;
    const Run clean = Decoy("check --build-list " + buildList);
    EXPECT_EQ(clean.status, 0) << clean.out << clean.err;
}

// A mesh that cannot be written (a folder where its temporary file goes, or a folder that takes
// no files) is exit 1 with its error, and nothing is removed.
TEST_F(BakeTest, AMeshThatCannotBeWrittenIsExitOneWithItsError) {
    fs::create_directory(baked + ".tmp");
    fs::create_directory(baked + ".tmp/keep");
    {
        const Run r = Decoy("bake --build-list " + buildList);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(baked + ": cannot write the baked navigation mesh (" + baked +
                             ".tmp: Is a directory)"),
                  std::string::npos)
            << r.out << r.err;
        EXPECT_TRUE(fs::exists(baked + ".tmp/keep"));
        EXPECT_FALSE(fs::exists(baked));
    }
    if (geteuid() == 0) return; // root writes into a read-only folder all the same
    fs::remove_all(baked + ".tmp");
    const fs::path folder = fs::path(baked).parent_path();
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove);
    const Run r = Decoy("bake --build-list " + buildList);
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("Permission denied"), std::string::npos) << r.err;
}

TEST_F(BakeTest, ARebuildThatFailsNoLongerClaimsTheBakedMesh) {
    ASSERT_EQ(app::RunBake({"--build-list", buildList}), 0);
    auto world = Loaded(1);
    engine::NavMesh& mesh = world->system<engine::NavMesh>();
    ASSERT_TRUE(mesh.Build());
    ASSERT_TRUE(mesh.usedBaked());
    for (engine::Collider* c : world->FindAll<engine::Collider>(true))
        c->walkable = false;
    EXPECT_FALSE(mesh.Build());
    EXPECT_FALSE(mesh.usedBaked());
}

// Levels and lessons switch on and off in play; the mesh baked at load serves whichever one is
// in play when the first guard needs it.
TEST_F(BakeTest, TheBakedMeshServesEveryLevelOfTheScene) {
    ASSERT_EQ(app::RunBake({"--build-list", buildList}), 0);
    for (int index : {0, 1}) {
        auto world = Loaded(index);
        engine::NavMesh& mesh = world->system<engine::NavMesh>();
        int levels = 0;
        for (const auto& root : world->activeScene().roots()) {
            if (root->activeFlag()) continue;
            SCOPED_TRACE(root->name());
            ++levels;
            root->SetActive(true);
            ASSERT_TRUE(mesh.Build());
            EXPECT_TRUE(mesh.usedBaked());
            root->SetActive(false);
        }
        EXPECT_GE(levels, 6) << "scene " << index;
    }
}

TEST_F(BakeTest, BadArgumentsAndMissingFilesFail) {
    EXPECT_EQ(app::RunBake({"--frames"}), 2);
    EXPECT_EQ(app::RunBake({"--build-list", dir + "/none.json"}), 1);
    EXPECT_FALSE(fs::exists(baked));
}

} // namespace
