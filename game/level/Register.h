#pragma once

// Registers the level's behaviours for scene files.
void RegisterLevelTypes();
