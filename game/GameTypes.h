#pragma once

// Registers every game behaviour and data asset for scene files.
void RegisterGameTypes();
