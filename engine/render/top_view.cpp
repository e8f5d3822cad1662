/*
 * Paints a map of the world straight onto the frame buffer. Draw collects collider footprints as
 * shapes on the ground plane, sorts them by height, appends the sprites and paints in list order,
 * so later shapes cover earlier ones. Boxes square to the picture are filled as row spans, while
 * discs and turned boxes are tested pixel by pixel. AreaOn and Draw compute the placement with the
 * same helper, so they agree on the pixels. The component is registered with its world's render
 * pipeline from OnEnable to OnDisable.
 */
#include "engine/render/top_view.h"

#include <algorithm>
#include <optional>
#include <cmath>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/frame_buffer.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/sprite_renderer.h"

namespace engine::render {

namespace {

// A footprint on the ground plane, where a vector's x is world x and its y is world z.
struct Shape {
  enum class Kind { Box, Disc } kind = Kind::Box;
  glm::vec2 center{0};
  glm::vec2 halfExtents{0};  // boxes: along their own axes; discs: radius in x
  glm::vec2 axisX{1, 0};     // the box's own x axis on the ground
  float top = 0;             // drawn lowest first
  Color color = TopView::kNoColour;
};

// Only the first shared material counts. No renderer, an empty list, a null first entry or a
// material without "_Color" gives the fallback grey.
Color ColourOf(const Object& object) {
  const Renderer* renderer = object.GetComponentInChildren<Renderer>();
  if (renderer == nullptr || renderer->SharedMaterials().empty() || !renderer->SharedMaterials().front()) {
    return TopView::kNoColour;
  }
  const auto& material = *renderer->SharedMaterials().front();
  return material.HasProperty("_Color") ? material.GetColor("_Color") : TopView::kNoColour;
}

// Discs compare squared distances, which needs no square root. Boxes project the offset onto their
// own two axes, which works only while axisX has unit length. Points on the edge count as inside.
bool Inside(const Shape& shape, const glm::vec2& point) {
  const glm::vec2 offset = point - shape.center;
  if (shape.kind == Shape::Kind::Disc) return glm::dot(offset, offset) <= shape.halfExtents.x * shape.halfExtents.x;
  const glm::vec2 axisZ{-shape.axisX.y, shape.axisX.x};
  return std::abs(glm::dot(offset, shape.axisX)) <= shape.halfExtents.x &&
         std::abs(glm::dot(offset, axisZ)) <= shape.halfExtents.y;
}

}  // namespace

void TopView::SetSquareAtTopRight(float heightShare, float screenAspect) {
  // The width is a share of the screen's width, so the aspect is divided out: a height share of
  // 0.32 at an aspect of 1.6 gives a width share of 0.2, which on 1600 by 1000 pixels is 320 by
  // 320. An aspect of 0 or less is treated as a square screen.
  const float width = screenAspect > 0 ? heightShare / screenAspect : heightShare;
  viewport_ = Viewport{1.f - width, 0.f, width, heightShare};
}

void TopView::OnEnable() { RenderPipeline::Of(GetWorld()).AddTopView(*this); }

void TopView::OnDisable() { RenderPipeline::Of(GetWorld()).RemoveTopView(*this); }

namespace {
struct Placement {
  int left;
  int top;
  int width;
  int height;
};
// Turns the shares into pixels without clipping, so the result may reach past the screen and
// callers clip it. The size is at least one pixel, which lets Draw divide by the height.
Placement Place(const TopView::Viewport& viewport, int screenWidth, int screenHeight) {
  return {static_cast<int>(std::floor(viewport.x * static_cast<float>(screenWidth))),
          static_cast<int>(std::floor(viewport.y * static_cast<float>(screenHeight))),
          std::max(1, static_cast<int>(std::lround(viewport.width * static_cast<float>(screenWidth)))),
          std::max(1, static_cast<int>(std::lround(viewport.height * static_cast<float>(screenHeight))))};
}
}  // namespace

TopView::ScreenArea TopView::AreaOn(int screenWidth, int screenHeight) const {
  const Placement at = Place(viewport_, screenWidth, screenHeight);
  // For a viewport wholly off the screen, right is not above left or bottom is not above top,
  // which means an empty area.
  return {std::max(at.left, 0), std::max(at.top, 0), std::min(at.left + at.width, screenWidth),
          std::min(at.top + at.height, screenHeight)};
}

void TopView::Draw(FrameBuffer& screen) const {
  // Plain names, not a structured binding: the lambdas below capture them.
  const Placement placed = Place(viewport_, screen.Width(), screen.Height());
  const int left = placed.left;
  const int top = placed.top;
  const int width = placed.width;
  const int height = placed.height;
  const glm::vec3 eye = GetTransform().Position();
  // The height alone sets the scale, and both directions use it: a size of 50 over 200 rows gives
  // 0.5 metres per pixel.
  const float metresPerPixel = 2.f * orthographicSize_ / static_cast<float>(height);
  // World x and z of the picture's top left corner. Columns grow with x, while rows grow as z
  // falls.
  const glm::vec2 origin{eye.x - metresPerPixel * static_cast<float>(width) / 2.f, eye.z + orthographicSize_};

  std::vector<Shape> shapes;
  for (const Collider* collider : GetWorld().FindObjectsOfType<Collider>()) {
    const Object& object = collider->GetObject();
    if (!collider->Enabled() || !physics::Layers::Contains(cullingMask_, object.Layer())) continue;
    const Transform& transform = object.GetTransform();
    const glm::vec3 scale = glm::abs(transform.LossyScale());
    const glm::vec3 center = transform.Position() + transform.Rotation() * (collider->Center() * scale);
    Shape shape;
    shape.center = {center.x, center.z};
    shape.color = ColourOf(object);
    if (const auto* box = dynamic_cast<const physics::BoxCollider*>(collider)) {
      const glm::vec3 half = box->Size() * scale / 2.f;
      const glm::vec3 axis = transform.Rotation() * glm::vec3(1, 0, 0);
      const glm::vec2 flat{axis.x, axis.z};
      // An axis pointing almost straight up or down has nearly no length on the ground and cannot
      // be normalised, so world x stands in for it.
      shape.axisX = glm::length(flat) > 1e-4f ? glm::normalize(flat) : glm::vec2(1, 0);
      shape.halfExtents = {half.x, half.z};
      shape.top = center.y + half.y;
    } else if (const auto* sphere = dynamic_cast<const physics::SphereCollider*>(collider)) {
      shape.kind = Shape::Kind::Disc;
      // A sphere stays round under uneven scale, so the largest axis sets its radius.
      const float radius = sphere->Radius() * std::max({scale.x, scale.y, scale.z});
      shape.halfExtents = {radius, radius};
      shape.top = center.y + radius;
    } else {
      // Colliders of other kinds are not drawn.
      continue;
    }
    shapes.push_back(shape);
  }
  // Stable, so shapes with equal tops keep the order in which they were found. The sprites are
  // added after the sort, which puts them over all colliders whatever their height.
  std::stable_sort(shapes.begin(), shapes.end(), [](const Shape& a, const Shape& b) { return a.top < b.top; });
  for (const SpriteRenderer* sprite : GetWorld().FindObjectsOfType<SpriteRenderer>()) {
    if (!sprite->Enabled() || !physics::Layers::Contains(cullingMask_, sprite->GetObject().Layer())) continue;
    const Transform& transform = sprite->GetTransform();
    const glm::vec3 at = transform.Position();
    // The x scale alone sets the square's side, and axisX keeps its default, so a sprite's
    // rotation has no effect.
    const float half = std::abs(transform.LossyScale().x) / 2.f;
    Shape square;
    square.center = {at.x, at.z};
    square.halfExtents = {half, half};
    square.color = sprite->GetColor();
    shapes.push_back(square);
  }

  // Rows are counted from the top here; the frame buffer's row 0 is the bottom of the screen.
  const auto put = [&screen](int x, int rowFromTop, const Color& color) { screen.SetPixel(x, screen.Height() - 1 - rowFromTop, color); };
  // Both are past the end, hence the - 1 wherever an inclusive bound is needed.
  const int right = std::min(left + width, screen.Width());
  const int bottom = std::min(top + height, screen.Height());
  const auto fill = [&screen](int first, int last, int rowFromTop, const Color& color) {
    screen.FillSpan(screen.Height() - 1 - rowFromTop, first, last, color);
  };
  // Most of a city is boxes square to the map: their pixels are a rectangle, found from the edges
  // rather than tested one by one (the pixels whose centres lie inside).
  struct Rectangle {
    int x0, x1, y0, y1;
  };
  const auto rectangleOf = [&](const Shape& shape) -> std::optional<Rectangle> {
    // A box is square to the map when one component of its axis is almost 0. Other shapes get no
    // rectangle and go through the per-pixel test.
    if (shape.kind != Shape::Kind::Box || (std::abs(shape.axisX.y) >= 1e-4f && std::abs(shape.axisX.x) >= 1e-4f)) return std::nullopt;
    // After a quarter turn the box's own x axis runs along world z, so the half extents swap: 4 by
    // 1 covers 1 by 4.
    const glm::vec2 half = std::abs(shape.axisX.x) > 0.5f ? shape.halfExtents : glm::vec2(shape.halfExtents.y, shape.halfExtents.x);
    // Pixel n has its centre at n + 0.5, so edges at 2.3 and 5.6 pixels give ceil(1.8) = 2 and
    // floor(5.1) = 5, the pixels with centres from 2.5 to 5.5.
    const auto first = [&](float fromEdge) { return static_cast<int>(std::ceil(fromEdge / metresPerPixel - 0.5f)); };
    const auto last = [&](float fromEdge) { return static_cast<int>(std::floor(fromEdge / metresPerPixel - 0.5f)); };
    return Rectangle{std::max(std::max(left, 0), left + first(shape.center.x - half.x - origin.x)),
                     std::min(right - 1, left + last(shape.center.x + half.x - origin.x)),
                     std::max(std::max(top, 0), top + first(origin.y - shape.center.y - half.y)),
                     std::min(bottom - 1, top + last(origin.y - shape.center.y + half.y))};
  };
  // No background under a lowest shape that covers the whole picture, as a city's ground does.
  const std::optional<Rectangle> lowest = shapes.empty() ? std::nullopt : rectangleOf(shapes.front());
  // The rectangle is already clipped, so covering the picture means meeting its clipped bounds on
  // all four sides. A round or turned lowest shape has no rectangle, and the background is
  // painted.
  const bool covered = lowest && lowest->x0 <= std::max(left, 0) && lowest->x1 >= right - 1 && lowest->y0 <= std::max(top, 0) &&
                       lowest->y1 >= bottom - 1;
  if (!covered) {
    for (int y = std::max(top, 0); y < bottom; ++y) fill(std::max(left, 0), right - 1, y, kBackground);
  }
  // Each shape paints only the pixels of its bounding box.
  const auto toColumn = [&](float worldX) { return left + static_cast<int>(std::floor((worldX - origin.x) / metresPerPixel)); };
  const auto toRow = [&](float worldZ) { return top + static_cast<int>(std::floor((origin.y - worldZ) / metresPerPixel)); };
  for (const Shape& shape : shapes) {
    if (const std::optional<Rectangle> rectangle = rectangleOf(shape)) {
      for (int y = rectangle->y0; y <= rectangle->y1; ++y) fill(rectangle->x0, rectangle->x1, y, shape.color);
      continue;
    }
    // A turned box can reach as far as its half diagonal in any direction: half extents of 3 and 4
    // give 5.
    const float reach = shape.kind == Shape::Kind::Disc ? shape.halfExtents.x : glm::length(shape.halfExtents);
    const int x0 = std::max(std::max(left, 0), toColumn(shape.center.x - reach));
    const int x1 = std::min(right - 1, toColumn(shape.center.x + reach));
    // The larger z gives the first row, because rows run downwards.
    const int y0 = std::max(std::max(top, 0), toRow(shape.center.y + reach));
    const int y1 = std::min(bottom - 1, toRow(shape.center.y - reach));
    for (int y = y0; y <= y1; ++y) {
      // Back from the pixel's centre to the world, the same half-pixel rule that the rectangles
      // follow.
      const float worldZ = origin.y - (static_cast<float>(y - top) + 0.5f) * metresPerPixel;
      for (int x = x0; x <= x1; ++x) {
        const float worldX = origin.x + (static_cast<float>(x - left) + 0.5f) * metresPerPixel;
        if (Inside(shape, {worldX, worldZ})) put(x, y, shape.color);
      }
    }
  }
}

}  // namespace engine::render
