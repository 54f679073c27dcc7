// COM as the backend uses it: an owner for interface pointers, an owner for the thread's
// apartment, and event and completion handlers made from callables.
#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "../platform.hpp"
#include "core/boundary.hpp"
#include "event_loop.hpp"
#include "win32.hpp"

#include <objbase.h>

namespace shell::platform::win32 {

// Owns one reference to a COM object.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) noexcept {}  // NOLINT(google-explicit-constructor)
  ComPtr(const ComPtr& other) noexcept : pointer_(other.pointer_) {
    if (pointer_ != nullptr) pointer_->AddRef();
  }
  ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(pointer_, other.pointer_);
    return *this;
  }
  ~ComPtr() { reset(); }

  // Takes over a reference the caller already holds (an out parameter, a new object).
  static ComPtr adopt(T* pointer) noexcept {
    ComPtr owned;
    owned.pointer_ = pointer;
    return owned;
  }
  // Adds a reference of its own (an argument the runtime lends for the length of a call).
  static ComPtr retain(T* pointer) noexcept {
    if (pointer != nullptr) pointer->AddRef();
    return adopt(pointer);
  }

  void reset() noexcept {
    if (auto* old = std::exchange(pointer_, nullptr)) old->Release();
  }
  // For an out parameter: releases what is held and hands out the slot.
  T** put() noexcept {
    reset();
    return &pointer_;
  }
  [[nodiscard]] T* get() const noexcept { return pointer_; }
  T* operator->() const noexcept { return pointer_; }
  explicit operator bool() const noexcept { return pointer_ != nullptr; }

  // The object's interface U, or null when it does not have it.
  template <class U>
  [[nodiscard]] ComPtr<U> query() const noexcept {
    ComPtr<U> result;
    if (pointer_ != nullptr &&
        FAILED(pointer_->QueryInterface(__uuidof(U), reinterpret_cast<void**>(result.put())))) {
      result.reset();
    }
    return result;
  }

 private:
  T* pointer_ = nullptr;
};

// The calling thread's membership of a single-threaded apartment, which the web engine
// requires of the thread that creates it and receives its callbacks.
class ComApartment {
 public:
  // Enters (or joins) a single-threaded apartment. Fails when the thread already belongs to
  // the multithreaded apartment (RPC_E_CHANGED_MODE), where the engine cannot run.
  static Result<ComApartment> enter_single_threaded();

  ComApartment(ComApartment&& other) noexcept : entered_(std::exchange(other.entered_, false)) {}
  ComApartment& operator=(ComApartment&&) = delete;
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  // Leaves the apartment only when this owner entered it.
  ~ComApartment();

 private:
  explicit ComApartment(bool entered) noexcept : entered_(entered) {}
  bool entered_;
};

// An error text for a failed HRESULT: the system's description and the code in hex.
std::string describe_hresult(HRESULT result);

namespace detail {

template <class Method>
struct InvokeSignature;
template <class Interface, class... Args>
struct InvokeSignature<HRESULT (STDMETHODCALLTYPE Interface::*)(Args...)> {
  template <class Callable>
  class Object final : public Interface {
   public:
    explicit Object(Callable callable) : callable_(std::move(callable)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
      if (out == nullptr) return E_POINTER;
      if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, __uuidof(Interface))) {
        AddRef();
        *out = static_cast<Interface*>(this);
        return S_OK;
      }
      *out = nullptr;
      return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
      const ULONG left = --references_;
      if (left == 0) std::unique_ptr<Object>{this};  // the last reference owns the object
      return left;
    }
    // Nothing may unwind into the engine: an exception ends the process with the fatal
    // report, as on every backend (a guard that gave up half-way must not let its event go
    // ahead). The event loop knows that the engine is waiting for the call to return.
    HRESULT STDMETHODCALLTYPE Invoke(Args... args) override {
      const EventLoop::EngineCallback inside;
      return core::at_boundary("an engine event handler",
                               [&]() -> HRESULT { return callable_(args...); });
    }

   private:
    Callable callable_;
    std::atomic<ULONG> references_{1};
  };
};

}  // namespace detail

// A handler object implementing `Interface` (one Invoke method) by calling `callable` with
// Invoke's arguments; `callable` returns the HRESULT the engine gets.
template <class Interface, class Callable>
ComPtr<Interface> make_handler(Callable callable) {
  using Object =
      typename detail::InvokeSignature<decltype(&Interface::Invoke)>::template Object<Callable>;
  auto object = std::make_unique<Object>(std::move(callable));
  return ComPtr<Interface>::adopt(object.release());
}

// A string the engine allocated with CoTaskMemAlloc, freed when it goes.
class CoTaskString {
 public:
  CoTaskString() = default;
  CoTaskString(const CoTaskString&) = delete;
  CoTaskString& operator=(const CoTaskString&) = delete;
  ~CoTaskString() { CoTaskMemFree(text_); }
  wchar_t** put() noexcept {
    CoTaskMemFree(std::exchange(text_, nullptr));
    return &text_;
  }
  [[nodiscard]] std::wstring_view view() const noexcept {
    return text_ == nullptr ? std::wstring_view() : std::wstring_view(text_);
  }

 private:
  wchar_t* text_ = nullptr;
};

// A string property of an engine object (get_Uri, get_Source ...); empty when it cannot be
// read.
template <class Object, class Owner>
std::wstring read_string(Object* object, HRESULT (STDMETHODCALLTYPE Owner::*getter)(LPWSTR*)) {
  CoTaskString text;
  if (object == nullptr || FAILED((object->*getter)(text.put()))) return {};
  return std::wstring(text.view());
}

// A copy of `text` in CoTaskMemAlloc memory, for the engine to free; nullptr when out of memory.
wchar_t* co_task_copy(std::wstring_view text) noexcept;

}  // namespace shell::platform::win32
