/*
 * Ties the widget classes to scene data and puts the UI into a world. RegisterUIClasses gives a
 * registry the names, fields and callable methods under which scenes address the widgets; the
 * on-screen joystick, the on-screen button and the button calls add their own bindings through
 * Bind. InstallUI then adds the UISystem and the Overlay to a world, or hands back the UISystem
 * that is already there.
 */
#include "engine/ui/UISetup.h"

#include <memory>

#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/ButtonCalls.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/ModalPanel.h"
#include "engine/ui/OnScreenButton.h"
#include "engine/ui/OnScreenJoystick.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace engine {

void RegisterUIClasses(ClassRegistry& registry) {
    Class<Canvas>(registry, "Canvas")
        .Field("referenceWidth", &Canvas::referenceWidth)
        .Field("referenceHeight", &Canvas::referenceHeight)
        .Field("screenMatchMode", &Canvas::screenMatchMode)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("sortingOrder", &Canvas::sortingOrder);
    Class<RectTransform>(registry, "RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
    // Carries the fields that Text and Image share; both name Graphic as their base below, so they
    // bind only what they add.
    Class<Graphic>(registry, "Graphic")
        .Field("color", &Graphic::color)
        .Field("raycastTarget", &Graphic::raycastTarget);
    Class<Text, Graphic>(registry, "Text")
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("richText", &Text::richText);
    // The fill amount is bound to the stored member itself, while calls from scene data go through
    // SetFillAmount.
    Class<Image, Graphic>(registry, "Image")
        .Field("sprite", &Image::sprite)
        .Field("fillAmount", &Image::fillAmount_)
        .Field("fillMethod", &Image::fillMethod)
        .Method("SetFillAmount", &Image::SetFillAmount);
    Class<ModalPanel>(registry, "ModalPanel");
    Class<Button>(registry, "Button")
        .Field("onClick", &Button::onClick)
        .Field("interactable", &Button::interactable)
        .Method("Click", &Button::Click);
    // Loading writes value_ directly, so it neither clamps the number nor calls onValueChanged. A
    // scene value of 1.7 stays in value_ and reads as 1 through value().
    Class<Slider>(registry, "Slider")
        .Field("value", &Slider::value_)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Field("interactable", &Slider::interactable)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Method("SetValue", &Slider::SetValue);
    OnScreenJoystick::Bind(registry);
    OnScreenButton::Bind(registry);
    ButtonCalls::Bind(registry);
}

UISystem& InstallUI(World& world) {
    // The UISystem stands for both systems here: when one is found, no Overlay is added either, so
    // a repeated call changes nothing.
    if (UISystem* installed = world.Find<UISystem>()) return *installed;
    UISystem& ui = world.Add(std::make_unique<UISystem>(world));
    world.Add(std::make_unique<Overlay>());
    return ui;
}

}  // namespace engine
