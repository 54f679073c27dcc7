// Native objects that pages hold by id (images, menus and menu items). Each belongs to the
// web view that made it; no other web view can reach or release it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "bridge/menu_model.hpp"
#include "shell/image.hpp"

namespace shell::bridge {

using Resource = std::variant<Image, std::shared_ptr<MenuNode>>;

class Resources {
 public:
  std::uint32_t add(std::string_view owner, Resource resource);
  // nullptr when the id is unknown to the owner.
  [[nodiscard]] Resource* find(std::string_view owner, std::uint32_t id);
  template <class T>
  [[nodiscard]] T* find_as(std::string_view owner, std::uint32_t id) {
    auto* resource = find(owner, id);
    return resource ? std::get_if<T>(resource) : nullptr;
  }
  // The id under which the owner holds this menu node; registers it when it has none yet.
  std::uint32_t id_of(std::string_view owner, const std::shared_ptr<MenuNode>& node);
  bool release(std::string_view owner, std::uint32_t id);
  void release_all(std::string_view owner);

 private:
  struct Entry {
    std::string owner;
    Resource resource;
  };
  std::map<std::uint32_t, Entry> entries_;
  std::uint32_t next_ = 1;
};

}  // namespace shell::bridge
