#include "event_registrations.hpp"

#include <algorithm>

namespace shell::platform::win32 {

void EventRegistrations::remove_group(const void* group) noexcept {
  if (group == nullptr) return;
  for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
    if (entry->group == group) entry->removal->remove();
  }
  std::erase_if(entries_, [group](const Entry& entry) { return entry.group == group; });
}

void EventRegistrations::remove_all() noexcept {
  // Taken out first: nothing a removal does can reach the list being emptied.
  auto entries = std::exchange(entries_, {});
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) entry->removal->remove();
}

}  // namespace shell::platform::win32
