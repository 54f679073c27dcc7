// The event handlers a web view added to the engine's objects, each kept with its token so
// that it can be removed again. The web view removes them all before its controller closes,
// so that no handler runs into a window that is gone; a frame's go when the frame does.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "com.hpp"
#include "webview2_api.hpp"

namespace shell::platform::win32 {

class EventRegistrations {
 public:
  EventRegistrations() = default;
  EventRegistrations(const EventRegistrations&) = delete;
  EventRegistrations& operator=(const EventRegistrations&) = delete;
  ~EventRegistrations() { remove_all(); }

  // Adds `handler` to `source` with `adder` and keeps the token for `remover`, filed under
  // `group` (see remove_group). Returns the engine's answer to `adder`; a failed add keeps
  // nothing and is remembered (first_failure).
  template <class Source, class Handler>
  HRESULT add(std::type_identity_t<Source>* source,
              HRESULT (STDMETHODCALLTYPE Source::*adder)(Handler*, EventRegistrationToken*),
              HRESULT (STDMETHODCALLTYPE Source::*remover)(EventRegistrationToken),
              const ComPtr<Handler>& handler, const void* group = nullptr) {
    if (source == nullptr || !handler) return E_POINTER;
    // Everything that may fail to allocate comes first: once the engine has the handler, its
    // removal is kept without fail.
    auto kept = std::make_unique<Token<Source>>(ComPtr<Source>::retain(source), remover);
    if (entries_.size() == entries_.capacity()) entries_.reserve(2 * entries_.size() + 8);
    const HRESULT added = (source->*adder)(handler.get(), &kept->token);
    if (FAILED(added)) {
      if (SUCCEEDED(first_failure_)) first_failure_ = added;
      return added;
    }
    entries_.push_back(Entry{group, std::move(kept)});
    return added;
  }

  // Removes the handlers filed under `group`, newest first.
  void remove_group(const void* group) noexcept;
  // Removes every handler, newest first.
  void remove_all() noexcept;
  [[nodiscard]] bool empty() const noexcept { return entries_.empty(); }
  // The engine's answer to the first add that failed, S_OK while none has: a web view whose
  // guards are not all in place is not made (web_view.cpp).
  [[nodiscard]] HRESULT first_failure() const noexcept { return first_failure_; }

 private:
  struct Removal {
    virtual ~Removal() = default;
    virtual void remove() noexcept = 0;
  };
  template <class Source>
  struct Token final : Removal {
    Token(ComPtr<Source> from, HRESULT (STDMETHODCALLTYPE Source::*remover)(EventRegistrationToken))
        : source(std::move(from)), method(remover) {}
    void remove() noexcept override { (source.get()->*method)(token); }
    ComPtr<Source> source;
    HRESULT (STDMETHODCALLTYPE Source::*method)(EventRegistrationToken);
    EventRegistrationToken token{};
  };
  struct Entry {
    const void* group;
    std::unique_ptr<Removal> removal;
  };
  std::vector<Entry> entries_;
  HRESULT first_failure_ = S_OK;
};

}  // namespace shell::platform::win32
