#pragma once

// Registers the sound classes for scene files.
void RegisterAudioTypes();
