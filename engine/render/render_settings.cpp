#include "engine/render/render_settings.h"

#include "engine/core/world.h"
#include "engine/render/material.h"

namespace engine::render {

namespace {
const WorldLocal<RenderSettings> kSettings;
}  // namespace

RenderSettings& RenderSettings::Of(World& world) { return kSettings.Get(world); }
RenderSettings& RenderSettings::Current() { return Of(World::Current()); }

}  // namespace engine::render
