#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/render/full_screen_pass.h"

namespace engine::render {

// The renderer a camera draws with: a name and its full-screen passes, which it owns.
class FrameRenderer {
 public:
  explicit FrameRenderer(std::string name) : name_(std::move(name)) {}
  FrameRenderer(const FrameRenderer&) = delete;
  FrameRenderer& operator=(const FrameRenderer&) = delete;

  [[nodiscard]] const std::string& Name() const { return name_; }

  template <class T, class... Args>
  T& AddPass(Args&&... args) {
    static_assert(std::is_base_of_v<FullScreenPass, T>);
    auto pass = std::make_unique<T>(std::forward<Args>(args)...);
    T& added = *pass;
    passes_.push_back(std::move(pass));
    return added;
  }
  // Refs to it read as none afterwards. False when the pass is not this renderer's.
  bool RemovePass(const FullScreenPass& pass);

  // In the order they run: by event, then in the order they were added.
  [[nodiscard]] std::vector<FullScreenPass*> Passes() const;
  template <class T>
  [[nodiscard]] T* FindPass() const {
    for (FullScreenPass* pass : Passes()) {
      if (auto* typed = dynamic_cast<T*>(pass)) return typed;
    }
    return nullptr;
  }

 private:
  std::string name_;
  std::vector<std::unique_ptr<FullScreenPass>> passes_;
};

}  // namespace engine::render
