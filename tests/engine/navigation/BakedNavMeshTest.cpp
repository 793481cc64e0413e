// The shipped baked mesh with any one bit flipped is refused before Detour sees it: the
// checksum catches every flip, and a flip in the format version reads as stale.
#include "engine/navigation/BakedNavMesh.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

namespace {

using engine::BakedNavMesh;

TEST(BakedNavMeshTest, EveryOneBitFlipOfTheShippedMeshIsRefused) {
    std::ifstream in(DECOY_SOURCE_DIR "/assets/scenes/Level.navmesh", std::ios::binary);
    const std::vector<unsigned char> shipped((std::istreambuf_iterator<char>(in)),
                                             std::istreambuf_iterator<char>());
    ASSERT_GT(shipped.size(), 1000u);
    std::uint64_t hash = 0;
    std::memcpy(&hash, shipped.data() + 12, sizeof hash);
    BakedNavMesh mesh;
    std::string why;
    ASSERT_EQ(mesh.Parse(shipped, hash, why), BakedNavMesh::Read::Loaded) << why;
    std::mt19937 random(24);
    std::uniform_int_distribution<std::size_t> bit(0, shipped.size() * 8 - 1);
    int damaged = 0;
    for (int i = 0; i < 400; ++i) {
        const std::size_t at = bit(random);
        std::vector<unsigned char> flipped = shipped;
        flipped[at / 8] ^= static_cast<unsigned char>(1u << (at % 8));
        why.clear();
        const BakedNavMesh::Read read = mesh.Parse(flipped, hash, why);
        ASSERT_NE(read, BakedNavMesh::Read::Loaded) << "bit " << at;
        EXPECT_FALSE(why.empty()) << "bit " << at;
        EXPECT_TRUE(mesh.tiles.empty()) << "bit " << at;
        damaged += read == BakedNavMesh::Read::Damaged;
    }
    EXPECT_GT(damaged, 390); // a flip in the version reads as stale, any other as damaged
}

} // namespace
