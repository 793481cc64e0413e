#pragma once

#include <string>
#include <string_view>

namespace engine {

class Scene;
class World;

// Fills scene from a scene file (see docs/scene-format.md). Runs inside the world's scene build;
// on any error it returns false with one message naming the file, the object path and the key,
// and the world discards what was made (no partial scene). Templates are read from
// "<assetsRoot>/templates/<Name>.json" when the scene does not define them itself.
bool LoadSceneFile(World& world, Scene& scene, const std::string& path, const std::string& assetsRoot,
                   std::string& error);
// The same from text; file is the name used in messages.
bool LoadSceneText(World& world, Scene& scene, std::string_view text, const std::string& file,
                   const std::string& assetsRoot, std::string& error);

} // namespace engine
