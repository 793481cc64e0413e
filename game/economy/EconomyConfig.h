#pragma once

class PlayerConfig;

namespace economy {

// The level flow's player configuration; none (with an error line) when the scene has no level
// flow or the flow has no configuration.
PlayerConfig* Config();

} // namespace economy
