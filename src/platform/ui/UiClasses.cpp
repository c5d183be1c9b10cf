/*
 * Fills the class registry for the UI layer: first the core classes, then the enumerations as
 * pairs of name and number, then the component types. Canvas components and TextMesh, which a
 * sprite renderer draws in the world, are registered side by side. No state is kept here;
 * everything goes to ClassRegistry.
 */
#include "platform/ui/UiClasses.h"

#include "platform/core/TypeInfo.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/PortraitHint.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeAreaFitter.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextMesh.h"

namespace eng {

void RegisterUiClasses() {
    // No guard skips a second run, so being callable more than once rests on RegisterCoreClasses
    // and each registry call accepting repeats.
    RegisterCoreClasses();
    // The numbers in these tables are written by hand beside the names, so a change to an
    // enumerator's value has to be made both in its enum and here.
    ClassRegistry::RegisterEnum<CanvasScaleMode>("CanvasScaleMode",
                                                 {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}});
    ClassRegistry::RegisterEnum<ImageType>("ImageType", {{"Simple", 0}, {"Filled", 1}});
    ClassRegistry::RegisterEnum<FillMethod>("FillMethod", {{"Horizontal", 0}, {"Radial360", 1}});
    ClassRegistry::RegisterEnum<FillOrigin>("FillOrigin", {{"Left", 0}, {"Right", 1}});
    // These follow TextAnchor's implicit numbering, three to a row: MiddleRight is row 1, column
    // 2, so 1 * 3 + 2 = 5. A new enumerator anywhere but at the end shifts those after it.
    ClassRegistry::RegisterEnum<TextAnchor>("TextAnchor", {{"UpperLeft", 0},
                                                           {"UpperCenter", 1},
                                                           {"UpperRight", 2},
                                                           {"MiddleLeft", 3},
                                                           {"MiddleCenter", 4},
                                                           {"MiddleRight", 5},
                                                           {"LowerLeft", 6},
                                                           {"LowerCenter", 7},
                                                           {"LowerRight", 8}});
    ClassRegistry::RegisterEnum<MovementType>("MovementType",
                                              {{"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2}});
    ClassRegistry::RegisterEnum<InputContentType>("InputContentType",
                                                  {{"Standard", 0}, {"IntegerNumber", 1}, {"Pin", 2}});

    ClassRegistry::Register<RectTransform>();
    ClassRegistry::Register<CanvasScaler>();
    ClassRegistry::Register<Canvas>();
    ClassRegistry::Register<RectMask2D>();
    ClassRegistry::Register<Graphic>();
    ClassRegistry::Register<ui::Image>();
    ClassRegistry::Register<Text>();
    ClassRegistry::Register<TextMesh>();
    ClassRegistry::Register<GraphicRaycaster>();
    ClassRegistry::Register<EventSystem>();
    ClassRegistry::Register<Button>();
    ClassRegistry::Register<ScrollRect>();
    ClassRegistry::Register<InputField>();
    ClassRegistry::Register<LayoutGroup>();
    ClassRegistry::Register<HorizontalLayoutGroup>();
    ClassRegistry::Register<VerticalLayoutGroup>();
    ClassRegistry::Register<GridLayoutGroup>();
    ClassRegistry::Register<SafeAreaFitter>();
    ClassRegistry::Register<PortraitHint>();
}

} // namespace eng
