#pragma once

// Registers the tutorial's behaviours for scene files.
void RegisterTutorialTypes();
