/*
 * Implements the COM objects from which the engine reads its start-up settings.
 * make_environment_options builds the options object from a scheme name and an origin; asked for
 * scheme registrations, that object makes a new SchemeRegistration from the same two strings.
 * Getters answer with fixed values or the stored strings and every setter returns E_NOTIMPL, so
 * the settings never change after construction. Both classes count references through RefCounted,
 * and the strings and arrays they return belong to the caller.
 */
#include "environment_options.hpp"

#include <atomic>
#include <memory>
#include <utility>

#include "runtime_choice.hpp"

namespace shell::platform::win32 {
namespace {

// Reference counting shared by the objects the binding implements for the engine.
template <class Derived>
class RefCounted {
 protected:
  ULONG add_reference() noexcept { return ++references_; }
  ULONG release_reference() noexcept {
    const ULONG left = --references_;
    // The temporary owns the object and deletes it at the end of this statement, so what follows
    // may use only the local `left`, no member. The cast restores the full type, so the right
    // destructor runs without a virtual one.
    if (left == 0) std::unique_ptr<Derived>{static_cast<Derived*>(this)};
    return left;
  }

 private:
  // Starts at one, the creator's own reference: whoever receives the pointer from unique_ptr's
  // release() takes that one over, with no further AddRef.
  std::atomic<ULONG> references_{1};
};

// Shared by the string getters. A failed allocation leaves null in `*out` along with
// E_OUTOFMEMORY.
HRESULT copy_out(std::wstring_view text, LPWSTR* out) noexcept {
  if (out == nullptr) return E_POINTER;
  *out = co_task_copy(text);
  return *out == nullptr ? E_OUTOFMEMORY : S_OK;
}

class SchemeRegistration final : public wv2::ICoreWebView2CustomSchemeRegistration,
                                 RefCounted<SchemeRegistration> {
 public:
  SchemeRegistration(std::wstring name, std::wstring origin)
      : name_(std::move(name)), origin_(std::move(origin)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (IsEqualGUID(iid, IID_IUnknown) ||
        IsEqualGUID(iid, wv2::IID_ICoreWebView2CustomSchemeRegistration)) {
      // A pointer returned by QueryInterface carries its own reference, which the caller must
      // release.
      AddRef();
      *out = static_cast<wv2::ICoreWebView2CustomSchemeRegistration*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return add_reference(); }
  ULONG STDMETHODCALLTYPE Release() override { return release_reference(); }

  HRESULT STDMETHODCALLTYPE get_SchemeName(LPWSTR* name) override { return copy_out(name_, name); }
  HRESULT STDMETHODCALLTYPE get_TreatAsSecure(BOOL* value) override {
    if (value == nullptr) return E_POINTER;
    *value = TRUE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_TreatAsSecure(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetAllowedOrigins(UINT32* count, LPWSTR** origins) override {
    // Both outputs are cleared before anything is allocated, so a caller that gets E_OUTOFMEMORY
    // sees a count of 0 and a null array.
    if (count == nullptr || origins == nullptr) return E_POINTER;
    *count = 0;
    *origins = nullptr;
    // The receiver frees each string and the array.
    auto* array = static_cast<LPWSTR*>(CoTaskMemAlloc(sizeof(LPWSTR)));
    if (array == nullptr) return E_OUTOFMEMORY;
    array[0] = co_task_copy(origin_);
    if (array[0] == nullptr) {
      // The caller gets no array on failure, so it has to be freed here.
      CoTaskMemFree(array);
      return E_OUTOFMEMORY;
    }
    *origins = array;
    *count = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetAllowedOrigins(UINT32, LPCWSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_HasAuthorityComponent(BOOL* value) override {
    if (value == nullptr) return E_POINTER;
    *value = TRUE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_HasAuthorityComponent(BOOL) override { return E_NOTIMPL; }

 private:
  // RefCounted is a private base: only a friend may cast from it down to this class, as
  // release_reference does.
  friend class RefCounted<SchemeRegistration>;
  std::wstring name_;
  std::wstring origin_;
};

class EnvironmentOptions final : public wv2::ICoreWebView2EnvironmentOptions,
                                 public wv2::ICoreWebView2EnvironmentOptions4,
                                 RefCounted<EnvironmentOptions> {
 public:
  EnvironmentOptions(std::wstring scheme, std::wstring origin)
      : scheme_(std::move(scheme)), origin_(std::move(origin)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    // The object has two interface bases, each with its own IUnknown. IUnknown is answered through
    // the first one every time, because COM compares IUnknown pointers to tell whether two
    // interfaces belong to one object.
    if (IsEqualGUID(iid, IID_IUnknown) ||
        IsEqualGUID(iid, wv2::IID_ICoreWebView2EnvironmentOptions)) {
      *out = static_cast<wv2::ICoreWebView2EnvironmentOptions*>(this);
    } else if (IsEqualGUID(iid, wv2::IID_ICoreWebView2EnvironmentOptions4)) {
      *out = static_cast<wv2::ICoreWebView2EnvironmentOptions4*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    add_reference();
    return S_OK;
  }
  // One override serves both interface bases, so a reference taken through either keeps the whole
  // object alive.
  ULONG STDMETHODCALLTYPE AddRef() override { return add_reference(); }
  ULONG STDMETHODCALLTYPE Release() override { return release_reference(); }

  // Nothing is added to the engine's command line, no language is forced, and single
  // sign-on with the system account stays off: the options the engine reads are fixed.
  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override {
    return null_string(value);
  }
  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override { return null_string(value); }
  HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override {
    return copy_out(kTargetRuntimeVersion, value);
  }
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) override {
    if (allow == nullptr) return E_POINTER;
    *allow = FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL) override {
    return E_NOTIMPL;
  }

  HRESULT STDMETHODCALLTYPE GetCustomSchemeRegistrations(
      UINT32* count, wv2::ICoreWebView2CustomSchemeRegistration*** registrations) override {
    if (count == nullptr || registrations == nullptr) return E_POINTER;
    *count = 0;
    *registrations = nullptr;
    auto* array = static_cast<wv2::ICoreWebView2CustomSchemeRegistration**>(
        CoTaskMemAlloc(sizeof(wv2::ICoreWebView2CustomSchemeRegistration*)));
    if (array == nullptr) return E_OUTOFMEMORY;
    // The receiver releases the registration and frees the array.
    array[0] = std::make_unique<SchemeRegistration>(scheme_, origin_).release();
    *registrations = array;
    *count = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE
  SetCustomSchemeRegistrations(UINT32, wv2::ICoreWebView2CustomSchemeRegistration**) override {
    return E_NOTIMPL;
  }

 private:
  friend class RefCounted<EnvironmentOptions>;
  // Null together with S_OK reports the option as unset; nothing is allocated, so the caller has
  // nothing to free.
  static HRESULT null_string(LPWSTR* value) noexcept {
    if (value == nullptr) return E_POINTER;
    *value = nullptr;
    return S_OK;
  }
  std::wstring scheme_;
  std::wstring origin_;
};

}  // namespace

ComPtr<IUnknown> make_environment_options(std::wstring local_scheme, std::wstring local_origin) {
  auto options =
      std::make_unique<EnvironmentOptions>(std::move(local_scheme), std::move(local_origin));
  // The cast names one interface base, since a direct conversion to IUnknown would be ambiguous
  // between the two.
  return ComPtr<IUnknown>::adopt(
      static_cast<wv2::ICoreWebView2EnvironmentOptions*>(options.release()));
}

}  // namespace shell::platform::win32
