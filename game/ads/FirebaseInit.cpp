#include "game/ads/FirebaseInit.h"

#include "engine/services/Analytics.h"

void FirebaseInit::OnCreate() {
    using namespace engine::analytics;
    // The status does not matter: whatever the check found, the service is started, and
    // whether events arrive is then up to it.
    Analytics::CheckAndFixDependenciesAsync([](DependencyStatus) { AnalyticsApp::DefaultInstance(); });
}
