/*
 * Checks how Health loses and regains points, when it reports its end, and how the bar and the
 * healing particle follow. Make builds a Dummy, wires the optional parts, subscribes the fixture
 * to the end event and steps the world once; the tests then deal damage or heal and compare the
 * Dummy's records with the slider and the particle. The fixture points to the latest bar, slider
 * and particle and shares one counter of end events.
 */
#include "game/combat/Health.h"
#include "game/combat/HealthBar.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// A damageable object that records what its hooks were told.
class Dummy : public Health {
public:
    std::vector<int> hits;
    int overs = 0;

protected:
    void OnDamageTaken(int damageTaken, std::optional<Vector3>) override { hits.push_back(damageTaken); }
    void OnHealthOver() override { ++overs; }
};

struct HealthTest : ::testing::Test {
    // MaxHealth and the references are assigned before the Step, because the Dummy has to start
    // with its health and bar filled from them. Without a bar or particle the reference stays
    // unset.
    Dummy& Make(int maxHealth, bool withBar = true, bool withParticle = true) {
        SceneObject* sceneObj = world.CreateObject("Dummy");
        auto* d = sceneObj->AddComponent<Dummy>();
        d->MaxHealth = maxHealth;
        if (withBar) {
            SceneObject* barObject = world.CreateObject("Bar", sceneObj);
            bar = barObject->AddComponent<HealthBar>();
            slider = barObject->AddComponent<Slider>();
            slider->SetMinValue(-1000); // so the bar shows what it is given, negative too
            bar->healthSlider = slider;
            d->m_Healthbar = bar;
        }
        if (withParticle) {
            particle = sceneObj->AddComponent<ParticleSystem>();
            // Kept silent here, so that a particle found playing later was started by healing.
            particle->main.playOnCreate = false;
            particle->Stop();
            d->HealingParticle = particle;
        }
        d->OnHealthOverCalled.Subscribe(this, &HealthTest::Heard);
        world.Step();
        return *d;
    }
    void Heard() { ++heard; }

    World world;
    HealthBar* bar = nullptr;
    Slider* slider = nullptr;
    ParticleSystem* particle = nullptr;
    int heard = 0;
};

TEST_F(HealthTest, StartsFullAndSetsTheBar) {
    Dummy& d = Make(30);
    EXPECT_EQ(d.currentHealth(), 30);
    EXPECT_FLOAT_EQ(slider->maxValue(), 30);
    EXPECT_FLOAT_EQ(slider->value(), 30);
}

TEST_F(HealthTest, HitsLowerHealthAndEveryHitAtOrBelowZeroEndsIt) {
    struct Case {
        int maxHealth;
        std::vector<int> hits;
        int health, overs;
    };
    const Case cases[] = {
        {0, {0}, 0, 1},          // no health: the first hit, even of 0, ends it
        {10, {0}, 10, 0},        // a hit of 0 is still a hit
        {10, {4, 6}, 0, 1},      // landing on 0 ends it
        {10, {25}, -15, 1},      // not clamped below
        {10, {10, 3, 3}, -6, 3}, // each further hit ends it again
    };
    for (const Case& c : cases) {
        // Dummies of earlier cases stay in the world, but this counter belongs to the fixture and
        // has to restart for each case.
        heard = 0;
        Dummy& d = Make(c.maxHealth);
        for (int h : c.hits)
            d.TakeDamage(h);
        EXPECT_EQ(d.hits, c.hits) << c.maxHealth;
        EXPECT_EQ(d.currentHealth(), c.health) << c.maxHealth;
        EXPECT_EQ(d.overs, c.overs) << c.maxHealth;
        EXPECT_EQ(heard, c.overs) << c.maxHealth;
        EXPECT_FLOAT_EQ(slider->value(), static_cast<float>(c.health)) << c.maxHealth;
    }
}

TEST_F(HealthTest, HealingClampsAtTheMaximumAndStopsTheParticleOnlyBeyondIt) {
    Dummy& d = Make(100);
    d.Heal(10); // full: nothing at all
    EXPECT_FALSE(particle->isPlaying());

    d.TakeDamage(30);
    d.Heal(30); // exactly back to the maximum: still healing
    EXPECT_EQ(d.currentHealth(), 100);
    EXPECT_TRUE(particle->isPlaying());

    // 70 + 50 would be 120, so health is cut to 100. The exact return above, 70 + 30, left the
    // particle playing.
    d.TakeDamage(30);
    d.Heal(50); // beyond: clamped, healing stops
    EXPECT_EQ(d.currentHealth(), 100);
    EXPECT_FALSE(particle->isPlaying());
    EXPECT_FLOAT_EQ(slider->value(), 100);

    // Health drops to -20 and then goes straight to 100. Unlike Heal beyond the maximum, the full
    // recovery leaves the particle playing.
    d.TakeDamage(120);
    d.InstantRecoverFullHealth();
    EXPECT_EQ(d.currentHealth(), 100);
    EXPECT_TRUE(particle->isPlaying());
}

TEST_F(HealthTest, WorksWithoutBarOrParticle) {
    Dummy& d = Make(5, false, false);
    // 5 - 7 gives -2, which reports the end once. Healing still works from there, and -2 + 20 is
    // cut to 5.
    d.TakeDamage(7);
    d.Heal(20);
    d.InstantRecoverFullHealth();
    d.OnHealingStopped();
    EXPECT_EQ(d.currentHealth(), 5);
    EXPECT_EQ(heard, 1);
}

TEST_F(HealthTest, BarKeepsItsOwnCountAndFacesTheCamera) {
    SceneObject* cam = world.CreateObject("Camera");
    cam->AddComponent<Camera>();
    // Pitch and yaw are both set, so that no component of the camera's forward is zero and each
    // comparison below counts.
    cam->transform().SetEulerAngles({20, 135, 0});
    Make(10);
    bar->TakeDamage(4);
    EXPECT_FLOAT_EQ(slider->value(), -4); // its own count starts at 0
    world.Step();
    Vector3 f = bar->transform().forward(), c = cam->transform().forward();
    EXPECT_NEAR(f.x, c.x, 1e-5f);
    EXPECT_NEAR(f.y, c.y, 1e-5f);
    EXPECT_NEAR(f.z, c.z, 1e-5f);
}

} // namespace
