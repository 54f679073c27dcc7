#include "network_return.hpp"

#include <netlistmgr.h>

#include <array>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>

#include "com.hpp"

namespace shell::platform::win32 {
namespace {

constexpr GUID kNetworkListManager = {
    0xdcb00c01, 0x570f, 0x4a9b, {0x8d, 0x69, 0x19, 0x9f, 0xdb, 0xa5, 0x72, 0x3b}};
constexpr GUID kNetworkListManagerEvents = {
    0xdcb00001, 0x570f, 0x4a9b, {0x8d, 0x69, 0x19, 0x9f, 0xdb, 0xa5, 0x72, 0x3b}};

// The retry timer's pauses: soon at first, then less and less often.
constexpr std::array kPauses = {std::chrono::seconds(2), std::chrono::seconds(4),
                                std::chrono::seconds(8), std::chrono::seconds(15),
                                std::chrono::seconds(30)};

// The watches whose timer runs, by the timer's id: a thread timer's procedure gets nothing
// else. Only this thread uses it.
std::map<UINT_PTR, NetworkReturn*>& timers() {
  static std::map<UINT_PTR, NetworkReturn*> running;
  return running;
}

}  // namespace

// The Network List Manager's events, passed on to the watch while it is there.
class NetworkReturn::Sink final : public INetworkListManagerEvents {
 public:
  explicit Sink(NetworkReturn* owner) : owner_(owner) {}
  void forget() noexcept { owner_ = nullptr; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, kNetworkListManagerEvents)) {
      AddRef();
      *out = static_cast<INetworkListManagerEvents*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) std::unique_ptr<Sink>{this};
    return left;
  }
  HRESULT STDMETHODCALLTYPE ConnectivityChanged(NLM_CONNECTIVITY connectivity) override {
    if (owner_ != nullptr)
      owner_->connectivity_changed(connectivity != NLM_CONNECTIVITY_DISCONNECTED);
    return S_OK;
  }

 private:
  NetworkReturn* owner_;
  std::atomic<ULONG> references_{1};
};

NetworkReturn::NetworkReturn(std::function<void()> retry) : retry_(std::move(retry)) {
  ComPtr<IConnectionPointContainer> container;
  if (FAILED(CoCreateInstance(kNetworkListManager, nullptr, CLSCTX_ALL,
                              IID_IConnectionPointContainer,
                              reinterpret_cast<void**>(container.put()))) ||
      !container) {
    return;  // no such service here: the timer it is
  }
  IConnectionPoint* point = nullptr;
  if (FAILED(container->FindConnectionPoint(kNetworkListManagerEvents, &point)) ||
      point == nullptr) {
    return;
  }
  auto sink = ComPtr<Sink>::adopt(new Sink(this));  // NOLINT: a COM object owns itself
  if (FAILED(point->Advise(sink.get(), &cookie_))) {
    point->Release();
    sink->forget();
    return;
  }
  sink_ = std::move(sink);
  connection_point_ = point;
}

NetworkReturn::~NetworkReturn() {
  stop();
  if (connection_point_ != nullptr) {
    connection_point_->Unadvise(cookie_);
    connection_point_->Release();
  }
  if (sink_) sink_->forget();
}

void NetworkReturn::watch(bool timer_too) noexcept {
  watching_ = true;
  if (!timer_too || hears_the_system() || timer_ != 0) return;
  const auto pause = kPauses[std::min<std::size_t>(pauses_, kPauses.size() - 1)];
  timer_ = SetTimer(nullptr, 0, static_cast<UINT>(std::chrono::milliseconds(pause).count()),
                    &NetworkReturn::on_timer);
  if (timer_ == 0) return;
  try {
    timers()[timer_] = this;
  } catch (...) {
    KillTimer(nullptr, timer_);
    timer_ = 0;
  }
}

void NetworkReturn::stop() noexcept {
  watching_ = false;
  pauses_ = 0;
  if (timer_ != 0) {
    KillTimer(nullptr, timer_);
    timers().erase(timer_);
    timer_ = 0;
  }
}

void CALLBACK NetworkReturn::on_timer(HWND, UINT, UINT_PTR timer, DWORD) noexcept {
  const auto found = timers().find(timer);
  if (found == timers().end()) {
    KillTimer(nullptr, timer);
    return;
  }
  NetworkReturn& watch = *found->second;
  // One retry a pause: the next pause starts when the retry has failed too.
  KillTimer(nullptr, timer);
  timers().erase(found);
  watch.timer_ = 0;
  ++watch.pauses_;
  watch.fire();
}

void NetworkReturn::connectivity_changed(bool connected) noexcept {
  if (connected) fire();
}

void NetworkReturn::fire() noexcept {
  if (!watching_) return;
  watching_ = false;
  try {
    retry_();
  } catch (...) {
    // Not tried this time; "Reintentar" still is there.
  }
}

}  // namespace shell::platform::win32
