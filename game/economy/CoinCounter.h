#pragma once

#include "engine/core/Engine.h"
#include "engine/ui/Text.h"

#include <string>

// Shows the coin total in short form (1500 reads 1.5K); can pulse its label's parent.
class CoinCounter : public engine::Behaviour {
public:
    void UpdateCoinText(int UpdatedAmount, bool IsCoinsAdded);
    static std::string FormatCurrency(int amount);

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnStart() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    engine::Ref<engine::Text> coinText;
    bool Animate = false;
};
