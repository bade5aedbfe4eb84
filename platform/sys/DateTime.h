#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <compare>

// A point in time as days since 30 December 1899, 00:00, the fraction being the time of day
// (1 January 1900 is 2.0, 1 January 2000 is 36526.0). Local time, no time zone.
class DateTime {
public:
    constexpr DateTime() = default;
    constexpr explicit DateTime(double days) : days_(days) {}

    static DateTime fromDate(const QDate& date);
    static DateTime fromDateTime(const QDateTime& dateTime);
    static DateTime fromYmd(int year, int month, int day);
    static DateTime today();

    // Reads "dd.MM.yyyy" (one or two digits for day and month); anything else raises
    // EConvertError with "'<text>' ist keine gültige Datums- und Uhrzeitangabe".
    static DateTime parseGerman(const QString& text);

    constexpr double value() const { return days_; }
    QDate date() const;
    QDateTime toDateTime() const;
    DateTime dateOnly() const;     // the calendar day at 00:00
    DateTime addDays(int days) const;
    QString toGermanDate() const;  // "dd.MM.yyyy"

    constexpr auto operator<=>(const DateTime&) const = default;

private:
    double days_ = 0.0;
};
