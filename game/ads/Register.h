#pragma once

// Registers the ads and analytics behaviours for scene files.
void RegisterAdsTypes();
