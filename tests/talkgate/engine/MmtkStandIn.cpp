// A stand-in for the outside engine library: its entries print what they were given, so a test
// sees every call that reaches it, and answer fixed values. Built once complete and once without
// its guide entry.

#include <cstdint>
#include <cstdio>

namespace {

void line(const char *text)
{
    std::fputs(text, stdout);
    std::fflush(stdout);
}

// Loading the library runs this: a test that must never load it sees the line.
__attribute__((constructor)) void loaded()
{
    line("engine loaded\n");
}

} // namespace

extern "C" {

int32_t standInPRead(intptr_t a, intptr_t b, intptr_t c) __asm__("_MMTKPRead");
int32_t standInVReset(intptr_t a) __asm__("_MMTKVReset");
int32_t standInGetVStatus() __asm__("_MMTKGetVStatus");
int32_t standInStatus() __asm__("_MMTKStatus");
int32_t standInGetVersion() __asm__("_MMTKGetVersion");

__attribute__((visibility("default"))) int32_t standInPRead(intptr_t a, intptr_t b, intptr_t c)
{
    std::printf("engine PRead %ld %ld %ld\n", long(a), long(b), long(c));
    std::fflush(stdout);
    return int32_t(a + b + c);
}

// Called with the address of a 32-bit value; reads it through the full pointer.
__attribute__((visibility("default"))) int32_t standInVReset(intptr_t a)
{
    const int32_t value = *reinterpret_cast<const int32_t *>(a);
    std::printf("engine VReset *a=%d\n", int(value));
    std::fflush(stdout);
    return 70;
}

__attribute__((visibility("default"))) int32_t standInGetVStatus()
{
    line("engine GetVStatus\n");
    return 30;
}

__attribute__((visibility("default"))) int32_t standInStatus()
{
    line("engine Status\n");
    return 1;
}

__attribute__((visibility("default"))) int32_t standInGetVersion()
{
    line("engine GetVersion\n");
    return 0x0102;
}

#ifndef STANDIN_WITHOUT_CGUIDE
int32_t standInCGuide(intptr_t a, intptr_t b) __asm__("_MMTKCGuide");

__attribute__((visibility("default"))) int32_t standInCGuide(intptr_t a, intptr_t b)
{
    std::printf("engine CGuide %ld %ld\n", long(a), long(b));
    std::fflush(stdout);
    return int32_t(a * b);
}
#endif
}
