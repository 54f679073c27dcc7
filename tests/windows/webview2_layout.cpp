// Prints the WebView2 declarations as the compiler laid them out, for the test that compares
// them with the recorded facts of the runtime's ABI:
//   interface <name> <base> <IID>
//   slot <interface> <vtable slot> <method>
//   enum <enum> <member> <value>
// The slot is read from the method's pointer-to-member, so it is the place the compiled
// vtable gives the method, inherited slots included.
#include "platform/windows/webview2_api.hpp"

#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

using namespace shell::platform::win32::wv2;

// A pointer to a virtual member function holds 1 + the byte offset of its vtable entry.
template <class Method>
std::size_t slot_of(Method method) {
  struct {
    std::uintptr_t pointer;
    std::ptrdiff_t adjustment;
  } raw{};
  static_assert(sizeof method == sizeof raw);
  std::memcpy(&raw, &method, sizeof raw);
  return (raw.pointer - 1) / sizeof(void*);
}

void print_interface(const char* name, const char* base, const GUID& iid) {
  std::printf("interface %s %s %08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X\n", name, base,
              iid.Data1, iid.Data2, iid.Data3, iid.Data4[0], iid.Data4[1], iid.Data4[2],
              iid.Data4[3], iid.Data4[4], iid.Data4[5], iid.Data4[6], iid.Data4[7]);
}

}  // namespace

int main() {
#define PRINT_METHOD(method, parameters) \
  std::printf("slot %s %zu %s\n", interface_name, slot_of(&Interface::method), #method);
#define PRINT_PLACEHOLDER(method) PRINT_METHOD(method, ())
#define PRINT_INTERFACE(name, base, iid)                \
  {                                                     \
    using Interface = name;                             \
    const char* interface_name = #name;                 \
    print_interface(#name, #base, __uuidof(Interface)); \
    VORNAK_WV2_##name(PRINT_METHOD, PRINT_PLACEHOLDER)  \
  }
  VORNAK_WV2_INTERFACES(PRINT_INTERFACE)

#define PRINT_MEMBER(enum_name, member, value)                 \
  std::printf("enum %s %s %" PRIu64 "\n", #enum_name, #member, \
              static_cast<std::uint64_t>(static_cast<std::uint32_t>(enum_name##_##member)));
#define PRINT_ENUM(name, type) VORNAK_WV2_##name(PRINT_MEMBER, name)
  VORNAK_WV2_ENUMS(PRINT_ENUM)
  return 0;
}
