// libtalkgate.so: the program's bridge to an outside screen-reading engine's library. The engine is
// opened by its system name at the first call that needs it; the eight calls below are the whole
// interface. Arguments that may carry an address are pointer-sized; results are 32-bit.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <dlfcn.h>

#define TALKGATE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using Entry0 = int32_t (*)();
using Entry1 = int32_t (*)(intptr_t);
using Entry2 = int32_t (*)(intptr_t, intptr_t);
using Entry3 = int32_t (*)(intptr_t, intptr_t, intptr_t);

// By name alone: the system's library search, never a path of ours or the current folder.
const char kEngineLibrary[] = "libmmtkusr.so";

struct Engine {
    void *handle = nullptr;
    Entry3 pRead = nullptr;
    Entry1 vReset = nullptr;
    Entry0 getVStatus = nullptr;
    Entry0 status = nullptr;
    Entry2 cGuide = nullptr;
    Entry0 getVersion = nullptr;

    // Every entry belongs to one load of the library: none outlives it.
    void clearEntries()
    {
        pRead = nullptr;
        vReset = nullptr;
        getVStatus = nullptr;
        status = nullptr;
        cGuide = nullptr;
        getVersion = nullptr;
    }
};

Engine &engine()
{
    static Engine e;
    return e;
}

void say(const char *line)
{
    std::fputs(line, stdout);
    std::fflush(stdout);
}

std::vector<std::string> pathEntries(const char *list)
{
    std::vector<std::string> entries;
    std::string entry;
    for (const char *p = list;; ++p) {
        if (*p == ':' || *p == ';' || *p == 0) {
            entries.push_back(entry);
            entry.clear();
            if (*p == 0)
                break;
        } else {
            entry += *p;
        }
    }
    return entries;
}

// The engine library by its system name. A library search path with a relative entry ("." or an
// empty one) would let the current folder supply it, and loading runs its code: then only the
// path's absolute entries and the system's library folders are tried, each by full path.
void *openEngine()
{
    const char *searchPath = std::getenv("LD_LIBRARY_PATH");
    bool relative = false;
    std::vector<std::string> folders;
    if (searchPath) {
        for (const std::string &entry : pathEntries(searchPath)) {
            if (entry.empty() || entry[0] != '/')
                relative = true;
            else
                folders.push_back(entry);
        }
    }
    if (!relative)
        return dlopen(kEngineLibrary, RTLD_NOW | RTLD_LOCAL);
    for (const char *system :
         {"/usr/local/lib", "/usr/lib/" TALKGATE_MULTIARCH, "/lib/" TALKGATE_MULTIARCH, "/usr/lib", "/lib"})
        folders.push_back(system);
    for (const std::string &folder : folders) {
        const std::string path = folder + '/' + kEngineLibrary;
        if (void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
            return handle;
    }
    return nullptr;
}

template <typename F> bool lookUp(void *handle, const char *name, F &slot)
{
    slot = reinterpret_cast<F>(dlsym(handle, name));
    if (slot)
        return true;
    std::printf("can't get func pointer. (%s)\n", name + 1);
    std::fflush(stdout);
    return false;
}

bool initialize()
{
    Engine &e = engine();
    e.clearEntries();
    void *handle = openEngine();
    if (!handle) {
        say("can't load mmtkusr.dll\n");
        return false;
    }
    // Each call loads the library again; the earlier load's count is given back so one End frees it.
    if (e.handle)
        dlclose(e.handle);
    e.handle = handle;
    return lookUp(handle, "_MMTKPRead", e.pRead) && lookUp(handle, "_MMTKVReset", e.vReset) &&
           lookUp(handle, "_MMTKGetVStatus", e.getVStatus) && lookUp(handle, "_MMTKStatus", e.status) &&
           lookUp(handle, "_MMTKCGuide", e.cGuide) && lookUp(handle, "_MMTKGetVersion", e.getVersion);
}

// The engine as loaded now, loading it first when it is not.
bool ready()
{
    return engine().handle || initialize();
}

} // namespace

TALKGATE_EXPORT int32_t MMTKInitialize()
{
    return initialize() ? 1 : 0;
}

TALKGATE_EXPORT int32_t MMTKEnd()
{
    Engine &e = engine();
    e.clearEntries();
    if (!e.handle)
        return 0;
    const int closed = dlclose(e.handle);
    e.handle = nullptr;
    return closed == 0 ? 1 : 0;
}

TALKGATE_EXPORT int32_t MMTKPRead(intptr_t a, intptr_t b, intptr_t c)
{
    return ready() && engine().pRead ? engine().pRead(a, b, c) : 0;
}

TALKGATE_EXPORT int32_t MMTKVReset(intptr_t a)
{
    return ready() && engine().vReset ? engine().vReset(a) : 0;
}

TALKGATE_EXPORT int32_t MMTKGetVStatus()
{
    return ready() && engine().getVStatus ? engine().getVStatus() : 0;
}

TALKGATE_EXPORT int32_t MMTKStatus()
{
    return ready() && engine().status ? engine().status() : 0;
}

TALKGATE_EXPORT int32_t MMTKCGuide(intptr_t a, intptr_t b)
{
    return ready() && engine().cGuide ? engine().cGuide(a, b) : 0;
}

TALKGATE_EXPORT int32_t MMTKGetVersion()
{
    return ready() && engine().getVersion ? engine().getVersion() : 0;
}
