#pragma once

// Registers the combat behaviours for scene files.
void RegisterCombatTypes();
