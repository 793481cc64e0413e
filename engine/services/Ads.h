#pragma once

// What game code needs of the ads service, in one include.
#include "engine/services/AdSettings.h"
#include "engine/services/AdTypes.h"
#include "engine/services/BannerView.h"
#include "engine/services/FullScreenAd.h"
#include "engine/services/MobileAds.h"
