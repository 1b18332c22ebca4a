// SPDX-License-Identifier: MIT
#include "app/wayland_seat.h"

#include <dlfcn.h>

#include <cstdint>
#include <cstring>

namespace app {

namespace {

// The few entry points of libwayland-client the question needs, opened at run time: the
// library comes with Qt's Wayland plugin, and a program without that plugin never needs it.
// The registry request is what the protocol header's inline wl_display_get_registry() sends:
// request 1 of wl_display, creating a wl_registry of the display's version.
struct WaylandClient {
    using Connect = void* (*)(const char*);
    using Disconnect = void (*)(void*);
    using Roundtrip = int (*)(void*);
    using MarshalFlags = void* (*)(void*, std::uint32_t, const void*, std::uint32_t, std::uint32_t,
                                   ...);
    using ProxyVersion = std::uint32_t (*)(void*);
    using AddListener = int (*)(void*, void (**)(), void*);
    using ProxyDestroy = void (*)(void*);

    // dlsym gives null for a name the library does not export, so Complete must be asked before
    // any pointer is called. The pointers hold only while the library stays open.
    explicit WaylandClient(void* library)
        : connect(reinterpret_cast<Connect>(::dlsym(library, "wl_display_connect"))),
          disconnect(reinterpret_cast<Disconnect>(::dlsym(library, "wl_display_disconnect"))),
          roundtrip(reinterpret_cast<Roundtrip>(::dlsym(library, "wl_display_roundtrip"))),
          marshalFlags(reinterpret_cast<MarshalFlags>(::dlsym(library, "wl_proxy_marshal_flags"))),
          proxyVersion(reinterpret_cast<ProxyVersion>(::dlsym(library, "wl_proxy_get_version"))),
          addListener(reinterpret_cast<AddListener>(::dlsym(library, "wl_proxy_add_listener"))),
          proxyDestroy(reinterpret_cast<ProxyDestroy>(::dlsym(library, "wl_proxy_destroy"))),
          registryInterface(::dlsym(library, "wl_registry_interface")) {}

    // An older library without wl_proxy_marshal_flags fails here, and the question then goes
    // unanswered instead of calling through null.
    [[nodiscard]] bool Complete() const {
        return connect && disconnect && roundtrip && marshalFlags && proxyVersion && addListener &&
               proxyDestroy && registryInterface;
    }

    Connect connect;
    Disconnect disconnect;
    Roundtrip roundtrip;
    MarshalFlags marshalFlags;
    ProxyVersion proxyVersion;
    AddListener addListener;
    ProxyDestroy proxyDestroy;
    void* registryInterface;
};

constexpr std::uint32_t kGetRegistry = 1;

// Runs inside the roundtrip, once for each global announced. It only ever sets the flag, so the
// order of the globals and a second seat make no difference.
void NoteGlobal(void* seen, void*, std::uint32_t, const char* interface, std::uint32_t) {
    if (std::strcmp(interface, "wl_seat") == 0) *static_cast<bool*>(seen) = true;
}
// The library aborts on an event whose handler is null, so the unused event needs a function too.
void IgnoreRemovedGlobal(void*, void*, std::uint32_t) {}

// wl_registry_listener: the two events of the registry, in the protocol's order.
struct RegistryListener {
    void (*global)(void*, void*, std::uint32_t, const char*, std::uint32_t);
    void (*globalRemove)(void*, void*, std::uint32_t);
};
// The library keeps this address, not a copy, so the table has to outlive the registry.
const RegistryListener kRegistryListener{&NoteGlobal, &IgnoreRemovedGlobal};

}  // namespace

// Opens a connection, collects the announced globals and closes everything again in reverse order.
// The answer stays empty unless each step up to the roundtrip succeeds, so false means the
// compositor did answer and named no seat.
std::optional<bool> WaylandCompositorHasSeat() {
    void* library = ::dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return std::nullopt;
    const WaylandClient client(library);
    std::optional<bool> answer;
    if (client.Complete()) {
        if (void* display = client.connect(nullptr)) {
            // The last null stands in the argument list for the id of the new registry object,
            // which the library fills in itself.
            void* registry = client.marshalFlags(display, kGetRegistry, client.registryInterface,
                                                 client.proxyVersion(display), 0, nullptr);
            bool seen = false;
            // The listener must be in place before the roundtrip, which dispatches the events. The
            // roundtrip returns once the compositor has handled the registry request, so the
            // globals it offers have been seen by then.
            if (registry != nullptr &&
                client.addListener(registry,
                                   reinterpret_cast<void (**)()>(
                                       const_cast<RegistryListener*>(&kRegistryListener)),
                                   &seen) == 0 &&
                client.roundtrip(display) >= 0) {
                answer = seen;
            }
            // The registry belongs to the connection, so it is destroyed before the disconnect.
            if (registry != nullptr) client.proxyDestroy(registry);
            client.disconnect(display);
        }
    }
    ::dlclose(library);
    return answer;
}

}  // namespace app
