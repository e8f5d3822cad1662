/*
 * Keeps one weight per blend shape of the current mesh and reads or writes it by index or by name.
 * SetSharedMesh sizes the weight list from the mesh, and indices are checked against that list.
 * Names are resolved by the mesh itself, so the name overloads rely on the list and the mesh
 * having the same number of shapes.
 */
#include "engine/render/skinned_mesh_renderer.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/render/mesh.h"

namespace engine::render {

void SkinnedMeshRenderer::SetSharedMesh(std::shared_ptr<const Mesh> mesh) {
  mesh_ = std::move(mesh);
  // Without a mesh the list is empty, so every index is out of bounds. Going from 3 shapes to 5
  // keeps the first three weights and adds two zeros.
  weights_.resize(mesh_ != nullptr ? static_cast<std::size_t>(mesh_->BlendShapeCount()) : 0, 0.f);
}

bool SkinnedMeshRenderer::Valid(int index) const {
  if (index >= 0 && index < BlendShapeCount()) return true;
  LogError(fmt::format("{}: blend shape index {} out of bounds (the mesh has {})", GetObject().Path(), index,
                       BlendShapeCount()));
  return false;
}

// Having no mesh counts as a missing name. The result is then negative, and callers must test it
// before indexing the weights.
int SkinnedMeshRenderer::IndexOf(std::string_view name) const {
  const int index = mesh_ != nullptr ? mesh_->GetBlendShapeIndex(name) : -1;
  if (index < 0) LogError(fmt::format("{}: no blend shape named \"{}\"", GetObject().Path(), name));
  return index;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
  return Valid(index) ? weights_[static_cast<std::size_t>(index)] : 0.f;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(std::string_view name) const {
  const int index = IndexOf(name);
  return index >= 0 ? weights_[static_cast<std::size_t>(index)] : 0.f;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
  if (Valid(index)) weights_[static_cast<std::size_t>(index)] = weight;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(std::string_view name, float weight) {
  const int index = IndexOf(name);
  if (index >= 0) weights_[static_cast<std::size_t>(index)] = weight;
}

}  // namespace engine::render
