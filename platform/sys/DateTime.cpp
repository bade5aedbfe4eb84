#include "DateTime.h"

#include "Exception.h"

#include <QRegularExpression>
#include <QTime>

#include <cmath>
#include <cstdint>

namespace {

const QDate epoch(1899, 12, 30);
constexpr std::int64_t msPerDay = 86'400'000;

struct DayAndTime {
    std::int64_t day;  // days since the epoch
    int msOfDay;
};

// Rounds to whole milliseconds before splitting, so a value a hair below midnight from
// floating-point arithmetic does not fall back a whole day.
DayAndTime split(double days)
{
    const std::int64_t total = std::llround(days * double(msPerDay));
    std::int64_t day = total / msPerDay;
    std::int64_t ms = total % msPerDay;
    if (ms < 0) {
        --day;
        ms += msPerDay;
    }
    return {day, static_cast<int>(ms)};
}

// Wall-clock date and time as they are, without a time-zone round trip.
DateTime compose(const QDate& date, const QTime& time)
{
    return DateTime(double(epoch.daysTo(date)) + time.msecsSinceStartOfDay() / double(msPerDay));
}

[[noreturn]] void refuseDateText(const QString& text)
{
    throw EConvertError(
        QStringLiteral("'%1' ist keine gültige Datums- und Uhrzeitangabe").arg(text));
}

} // namespace

DateTime DateTime::fromDate(const QDate& date)
{
    return compose(date, QTime(0, 0));
}

DateTime DateTime::fromDateTime(const QDateTime& dateTime)
{
    const QDateTime local = dateTime.toLocalTime();
    return compose(local.date(), local.time());
}

DateTime DateTime::fromYmd(int year, int month, int day)
{
    return fromDate(QDate(year, month, day));
}

DateTime DateTime::today()
{
    return fromDate(QDate::currentDate());
}

DateTime DateTime::parseGerman(const QString& text)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("([0-9]{1,2})\\.([0-9]{1,2})\\.([0-9]{4})"
                       "(?: ([0-9]{2}):([0-9]{2})(?::([0-9]{2}))?)?")));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        refuseDateText(text);
    const QDate date(match.captured(3).toInt(), match.captured(2).toInt(),
                     match.captured(1).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(),
                     match.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        refuseDateText(text);
    return compose(date, time);
}

QDate DateTime::date() const
{
    return epoch.addDays(split(days_).day);
}

QDateTime DateTime::toDateTime() const
{
    const DayAndTime parts = split(days_);
    return QDateTime(epoch.addDays(parts.day), QTime::fromMSecsSinceStartOfDay(parts.msOfDay));
}

DateTime DateTime::dateOnly() const
{
    return DateTime(double(split(days_).day));
}

DateTime DateTime::addDays(int days) const
{
    return DateTime(days_ + days);
}

QString DateTime::toGermanDate() const
{
    return date().toString(QStringLiteral("dd.MM.yyyy"));
}
