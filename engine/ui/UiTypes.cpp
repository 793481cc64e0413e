/*
 * Ties each UI component class to a name in the shared type registry, and some also to a method.
 * The names are string literals, so renaming a class in code leaves its registered name as it was.
 */
#include "engine/ui/UiTypes.h"
#include "engine/core/Types.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace engine {

void RegisterUiTypes() {
    auto& r = TypeRegistry::instance();
    r.Add<Canvas>("Canvas");
    r.Add<UiRect>("UiRect");
    r.Add<Button>("Button").Method("OnPointerClick", &Button::OnPointerClick);
    r.Add<Image>("Image").Method("SetFillAmount", &Image::SetFillAmount);
    r.Add<RawImage>("RawImage");
    r.Add<Text>("Text");
    r.Add<Slider>("Slider").Method("SetValue", &Slider::SetValue);
    r.Add<Joystick>("Joystick");
}

} // namespace engine
