// An action table as a backend writes one, compiled by action_table_compile.cmake three ways:
// as it is (it must compile), with an action left out and with an action bound twice (neither
// may compile).
#include "core/shortcuts.hpp"

namespace {

using shell::core::Action;

constexpr auto kTable = shell::core::action_table<int>({
    {Action::Reload, 0},
    {Action::ReloadBypassingCache, 1},
    {Action::Back, 2},
    {Action::Forward, 3},
    {Action::ZoomIn, 4},
    {Action::ZoomOut, 5},
    {Action::ZoomReset, 6},
    {Action::Print, 7},
#ifndef LEAVE_ONE_OUT
    {Action::Find, 8},
#endif
#ifdef BIND_ONE_TWICE
    {Action::Back, 9},
#endif
});

}  // namespace

int main() {
  return kTable[0];
}
