// What every object of the fake runtime shares: reference counting, QueryInterface over an
// interface chain (every query recorded), defaults for the methods it does not implement, and
// the handler lists of its events.
#pragma once

#include <wrl/client.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/windows/webview2_api.hpp"
#include "recorder.hpp"

namespace fake_webview2 {

using Microsoft::WRL::ComPtr;
using namespace shell::platform::win32::wv2;

std::string iid_text(const GUID& iid);

// An object answering QueryInterface for `Top` and the interfaces it derives from that are
// listed in `Chain`, all with the same pointer (single inheritance keeps one vtable).
template <class Top, class... Chain>
class Object : public Top {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    const bool answered =
        iid == IID_IUnknown || iid == __uuidof(Top) || ((iid == __uuidof(Chain)) || ...);
    Record("query", name()).utf8("iid", iid_text(iid)).flag("answered", answered);
    if (!answered) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    *out = static_cast<Top*>(this);
    this->AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  virtual const char* name() const = 0;

 protected:
  Object() = default;
  virtual ~Object() = default;

 private:
  std::atomic<ULONG> references_{1};
};

// A new object, owned by the returned pointer.
template <class T, class... Args>
ComPtr<T> make(Args&&... args) {
  ComPtr<T> object;
  object.Attach(new T(std::forward<Args>(args)...));
  return object;
}

// The methods of an interface that the fake leaves unimplemented: each is recorded and
// answered with E_NOTIMPL. A class overrides the ones it implements.
#define FAKE_UNIMPLEMENTED_METHOD(method, parameters)    \
  HRESULT STDMETHODCALLTYPE method parameters override { \
    return not_implemented(this->name(), #method);       \
  }
#define FAKE_UNIMPLEMENTED_PLACEHOLDER(method) FAKE_UNIMPLEMENTED_METHOD(method, ())
#define FAKE_UNIMPLEMENTED(interface) \
  VORNAK_WV2_##interface(FAKE_UNIMPLEMENTED_METHOD, FAKE_UNIMPLEMENTED_PLACEHOLDER)

// Whether handlers of one event run newest first (see Handlers::invoke).
bool reversed_order();

// The handlers registered for one event, in the order they were added.
template <class Handler>
class Handlers {
 public:
  HRESULT add(Handler* handler, EventRegistrationToken* token) {
    if (handler == nullptr || token == nullptr) return E_POINTER;
    token->value = next_++;
    list_.emplace_back(token->value, handler);
    return S_OK;
  }
  HRESULT remove(EventRegistrationToken token) {
    std::erase_if(list_, [&](const auto& entry) { return entry.first == token.value; });
    return S_OK;
  }
  bool empty() const { return list_.empty(); }
  std::size_t size() const { return list_.size(); }
  // Calls every handler registered now; one that removes itself or others meanwhile still
  // runs this time, as the engine does.
  //
  // The engine documents no order among the handlers of one event: with
  // VORNAK_FAKE_WEBVIEW2_HANDLER_ORDER=reverse the newest runs first. While they run, the
  // process's environment variable VORNAK_FAKE_WEBVIEW2_IN_HANDLER names the event, so that
  // a program started from inside a handler (which the engine does not support) inherits it.
  template <class Call>
  void invoke(Call&& call, const wchar_t* event = L"event") {
    auto snapshot = list_;
    if (reversed_order()) std::reverse(snapshot.begin(), snapshot.end());
    SetEnvironmentVariableW(L"VORNAK_FAKE_WEBVIEW2_IN_HANDLER", event);
    for (const auto& entry : snapshot) call(entry.second.Get());
    SetEnvironmentVariableW(L"VORNAK_FAKE_WEBVIEW2_IN_HANDLER", nullptr);
  }

 private:
  std::int64_t next_ = 1;
  std::vector<std::pair<std::int64_t, ComPtr<Handler>>> list_;
};

}  // namespace fake_webview2
