/*
 * Makes the render component types and the camera's clear choices known to the class registry,
 * after the core classes, which are registered first on each call.
 */
#include "platform/render/RenderClasses.h"

#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace eng {

void RegisterRenderClasses() {
    RegisterCoreClasses();
    ClassRegistry::RegisterEnum<CameraClearFlags>("CameraClearFlags",
                                                  {{"SolidColor", int32_t(CameraClearFlags::SolidColor)},
                                                   {"Nothing", int32_t(CameraClearFlags::Nothing)}});
    ClassRegistry::Register<SpriteRenderer>();
    ClassRegistry::Register<Camera>();
}

} // namespace eng
