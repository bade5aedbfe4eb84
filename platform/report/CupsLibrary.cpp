#include "CupsLibrary.h"

#include "sys/Exception.h"

#include <QLibrary>

namespace {

// Found by name only: taking the call's address here would link the library again.
template <typename Call>
void resolve(QLibrary& library, Call& call, const char* name)
{
    call = reinterpret_cast<Call>(library.resolve(name));
    if (call == nullptr)
        throw Exception(
            QStringLiteral("Das Drucksystem CUPS kann nicht geladen werden: %1").arg(library.errorString()));
}

CupsLibrary load()
{
    // Never unloaded: it stays for the program's life, as a linked library would.
    QLibrary library(QStringLiteral("cups"), 2);
    CupsLibrary calls{};
    resolve(library, calls.getNamedDest, "cupsGetNamedDest");
    resolve(library, calls.freeDests, "cupsFreeDests");
    resolve(library, calls.printFile2, "cupsPrintFile2");
    resolve(library, calls.lastErrorString, "cupsLastErrorString");
    return calls;
}

} // namespace

const CupsLibrary& CupsLibrary::get()
{
    static const CupsLibrary calls = load();
    return calls;
}
