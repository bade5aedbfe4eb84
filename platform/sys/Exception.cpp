#include "Exception.h"

#include <utility>

Exception::Exception(QString message)
    : message_(std::move(message)), utf8_(message_.toStdString())
{
}

EDatabaseError::EDatabaseError(QString message, unsigned errorCode)
    : Exception(std::move(message)), errorCode_(errorCode)
{
}

EAbort::EAbort() : Exception(QStringLiteral("Operation abgebrochen")) {}
