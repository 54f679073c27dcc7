/*
 * Keeps the objects in one map under ids from a rising counter. Lookup and release compare the
 * owner too, so another owner's id fails just like an unknown one.
 */
#include "bridge/resources.hpp"

#include <utility>

namespace shell::bridge {

std::uint32_t Resources::add(std::string_view owner, Resource resource) {
  const auto id = next_++;
  entries_.emplace(id, Entry{std::string(owner), std::move(resource)});
  return id;
}

Resource* Resources::find(std::string_view owner, std::uint32_t id) {
  const auto it = entries_.find(id);
  if (it == entries_.end() || it->second.owner != owner) return nullptr;
  return &it->second.resource;
}

// Compares node pointers, not menu contents. The same node keeps one id per owner, while a second
// owner gets an id of its own.
std::uint32_t Resources::id_of(std::string_view owner, const std::shared_ptr<MenuNode>& node) {
  for (const auto& [id, entry] : entries_) {
    const auto* menu = std::get_if<std::shared_ptr<MenuNode>>(&entry.resource);
    if (entry.owner == owner && menu && *menu == node) return id;
  }
  return add(owner, node);
}

bool Resources::release(std::string_view owner, std::uint32_t id) {
  const auto it = entries_.find(id);
  if (it == entries_.end() || it->second.owner != owner) return false;
  entries_.erase(it);
  return true;
}

void Resources::release_all(std::string_view owner) {
  std::erase_if(entries_, [&](const auto& entry) { return entry.second.owner == owner; });
}

}  // namespace shell::bridge
