#pragma once

#include <cups/cups.h>

// The print system's library (libcups), found at the first print job instead of loaded with the
// program: it brings 18 more libraries along (GnuTLS, Kerberos, Avahi), which made every start-up
// slower. By the time a job is sent, Qt's printer support has loaded it already.
struct CupsLibrary {
    decltype(&cupsGetNamedDest) getNamedDest;
    decltype(&cupsFreeDests) freeDests;
    decltype(&cupsPrintFile2) printFile2;
    decltype(&cupsLastErrorString) lastErrorString;

    // The library's calls; a library that cannot be loaded, or lacks one of them, raises an
    // Exception that says so (and is tried again at the next job).
    static const CupsLibrary& get();
};
