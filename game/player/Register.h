#pragma once

// Registers the player's behaviours for scene files.
void RegisterPlayerTypes();
