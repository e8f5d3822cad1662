/*
 * Enters each camera in its world's render pipeline while it is enabled, and looks up the main
 * camera by tag afresh on every call.
 */
#include "engine/render/camera.h"

#include "engine/core/world.h"
#include "engine/render/render_pipeline.h"

namespace engine::render {

Camera* Camera::Main() { return Main(World::Current()); }

Camera* Camera::Main(World& world) {
  for (Object* object : world.FindObjectsWithTag(kMainCameraTag)) {
    for (Camera* camera : object->GetComponents<Camera>()) {
      // A disabled match is skipped and the search goes on.
      if (camera->IsActiveAndEnabled()) return camera;
    }
  }
  return nullptr;
}

void Camera::OnEnable() { RenderPipeline::Of(GetWorld()).AddCamera(*this); }

void Camera::OnDisable() { RenderPipeline::Of(GetWorld()).RemoveCamera(*this); }

}  // namespace engine::render
