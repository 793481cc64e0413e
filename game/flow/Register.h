#pragma once

// Registers the game flow's behaviours for scene files.
void RegisterFlowTypes();
