#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Object;
class World;

// Templates by path ("Cars/Cobalt"): a template builds its object tree when instantiated.
class Resources {
 public:
  using Template = std::function<Object&(World&)>;

  explicit Resources(World& world) : world_(world) {}

  void Register(std::string path, Template build);
  [[nodiscard]] bool Has(const std::string& path) const { return templates_.contains(path); }
  [[nodiscard]] std::vector<std::string> Paths() const;

  // Null (and an error) for an unknown path. The tree wakes up once it is complete.
  Object* Instantiate(const std::string& path, Object* parent = nullptr);
  Object* Instantiate(const std::string& path, const glm::vec3& position, const glm::quat& rotation,
                      Object* parent = nullptr);

 private:
  Object* Build(const std::string& path, Object* parent, const std::function<void(Object&)>& place);

  World& world_;
  std::map<std::string, Template> templates_;
};

}  // namespace engine
