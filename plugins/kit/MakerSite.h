#pragma once

#include <QString>

// The maker's web site: the home page the logo and the settings menu open, and the notice files of
// the announcements source, all below one base address fixed when the program is built. A base
// address that is empty, not http(s) or still a reserved example name is no site at all: nothing
// is fetched from it and the home page is not offered.
class MakerSite
{
public:
    // The base address ending in "/", or "" when none is configured.
    static QString baseAddress();
    static bool isConfigured() { return !baseAddress().isEmpty(); }
    // The program's own pages below the base: the home page and the notice files.
    static QString homePage();
    // `path` (relative, such as "tolvane/update.txt") below the base address; "" without a site.
    static QString address(const QString &path);

    // Tests point the site at a loopback server; reset goes back to the built-in one. A process
    // marked as under test (TOLVANE_UNDER_TEST) also takes a loopback address from
    // TOLVANE_MAKER_SITE_UNDER_TEST, so a run of the whole program can reach its own notice files.
    static void setBaseAddress(const QString &address);
    static void resetBaseAddress();

    // The usable form of `address`: "" when it is not an http(s) address of a real host.
    static QString normalized(const QString &address);
};
