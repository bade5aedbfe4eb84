#pragma once

#include "Exception.h"

#include <QString>

#include <utility>

// The one failure convention of the data-access operations:
//  - an Exception from the body runs the cleanup, then leaves as a new plain Exception whose
//    message is the caught message followed directly by the suffix, with the caught cause;
//  - any other failure runs the cleanup too and leaves unchanged;
//  - a cleanup that fails itself leaves with its own failure, and the first one is lost.
template <class Body, class Cleanup>
decltype(auto) guarded(const QString& suffix, Body&& body, Cleanup&& cleanup)
{
    try {
        return std::forward<Body>(body)();
    } catch (const Exception& e) {
        std::forward<Cleanup>(cleanup)();
        throw Exception(e.message() + suffix, e.cause());
    } catch (...) {
        std::forward<Cleanup>(cleanup)();
        throw;
    }
}

template <class Body>
decltype(auto) guarded(const QString& suffix, Body&& body)
{
    return guarded(suffix, std::forward<Body>(body), [] {});
}
