#pragma once

#include "game/flow/Singleton.h"

// The UI manager: registers itself, nothing more.
class UIManager : public Singleton<UIManager> {
protected:
    void OnActivate() override;
};
