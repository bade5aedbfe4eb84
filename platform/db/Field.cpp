#include "Field.h"

#include "sys/Exception.h"

#include <charconv>

namespace {

QDateTime serverDateTime(std::string_view text)
{
    const QString value = QString::fromLatin1(text.data(), static_cast<int>(text.size()));
    QDateTime dateTime = QDateTime::fromString(value, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dateTime.isValid())
        dateTime = QDateTime(QDate::fromString(value, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    if (!dateTime.isValid())
        throw EConvertError(QStringLiteral("'%1' ist keine gültige Datums- und Uhrzeitangabe").arg(value));
    return dateTime;
}

} // namespace

int32_t Field::asInteger() const
{
    if (isNull())
        return 0;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(data_, data_ + length_, value);
    if (error != std::errc() || end != data_ + length_ || value < INT32_MIN || value > UINT32_MAX)
        throw EConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert")
                                .arg(fromAnsi(std::string_view(data_, length_))));
    return static_cast<int32_t>(value);
}

AnsiString Field::asAnsiString() const
{
    if (isNull())
        return {};
    if (kind_ != Kind::DateTime && kind_ != Kind::Date)
        return AnsiString(data_, length_);
    const QDateTime value = serverDateTime(std::string_view(data_, length_));
    const QString format = value.time() == QTime(0, 0) ? QStringLiteral("dd.MM.yyyy")
                                                       : QStringLiteral("dd.MM.yyyy HH:mm:ss");
    return value.toString(format).toStdString();
}

QString Field::asString() const
{
    // Text is decoded straight from the row, without an 8-bit copy in between.
    if (kind_ == Kind::DateTime || kind_ == Kind::Date)
        return fromAnsi(asAnsiString());
    return fromAnsi(bytes());
}

DateTime Field::asDateTime() const
{
    if (isNull())
        return DateTime();
    if (kind_ == Kind::DateTime || kind_ == Kind::Date)
        return DateTime::fromDateTime(serverDateTime(std::string_view(data_, length_)));
    return DateTime::parseGerman(fromAnsi(std::string_view(data_, length_)));
}
