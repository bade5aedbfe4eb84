#include "Exception.h"

#include <utility>

Exception::Exception(QString message, Cause cause)
    : message_(std::move(message)), utf8_(message_.toStdString()), cause_(cause)
{
}

EDatabaseError::EDatabaseError(QString message, unsigned errorCode, Cause cause)
    : Exception(std::move(message), cause), errorCode_(errorCode)
{
}

EAbort::EAbort() : Exception(QStringLiteral("Operation abgebrochen")) {}
