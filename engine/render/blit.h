#pragma once

namespace engine::render {

class FrameBuffer;
class Material;

// Plain copy. The target keeps its size (an empty one takes the source's); between sizes each
// target pixel takes the nearest source pixel.
void Blit(const FrameBuffer& source, FrameBuffer& target);

// Through pass `pass` of the material's shader. A material without a shader or that pass, or a
// target that is the source itself, is refused with an error and the target is left as it was.
bool Blit(const FrameBuffer& source, FrameBuffer& target, const Material& material, int pass = 0);

}  // namespace engine::render
