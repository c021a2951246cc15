// Mesa's GL driver keeps a few allocations for the life of the process and is unloaded when
// the last context goes; LeakSanitizer then reports them as leaks in an unknown module, which
// no suppression can name. Keeping the EGL vendor library and its software driver loaded
// until exit leaves those allocations reachable, so nothing is reported.
#include <dlfcn.h>
#include <link.h>

#include <string>

namespace {
[[maybe_unused]] const bool pinned = [] {
  void* egl = dlopen("libEGL_mesa.so.0", RTLD_NOW | RTLD_NODELETE);
  link_map* map = nullptr;
  if (egl && dlinfo(egl, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name) {
    std::string dir = map->l_name;
    dir = dir.substr(0, dir.rfind('/'));
    dlopen((dir + "/dri/swrast_dri.so").c_str(), RTLD_NOW | RTLD_NODELETE);  // absent: nothing to pin
  }
  return true;
}();
}  // namespace
