#pragma once

#include "QtPrinting.h"
#include "sys/Exception.h"

#include <QString>

// The message of the Exception a call raises, or "<no failure>".
template <class F>
QString failureOf(F&& call)
{
    try {
        call();
    } catch (const Exception& e) {
        return e.message();
    }
    return QStringLiteral("<no failure>");
}
