#pragma once

// Registers the economy's behaviours for scene files.
void RegisterEconomyTypes();
