#include "sys/DateTime.h"
#include "sys/Exception.h"

#include <gtest/gtest.h>

#include <cmath>

struct KnownDay {
    int year, month, day;
    double value;
};

class DateTimeKnownDay : public ::testing::TestWithParam<KnownDay> {};

TEST_P(DateTimeKnownDay, MapsBothWays)
{
    const KnownDay k = GetParam();
    const QDate date(k.year, k.month, k.day);
    EXPECT_EQ(DateTime::fromYmd(k.year, k.month, k.day).value(), k.value);
    EXPECT_EQ(DateTime::fromDate(date).value(), k.value);
    EXPECT_EQ(DateTime(k.value).date(), date);
}

INSTANTIATE_TEST_SUITE_P(Days, DateTimeKnownDay, ::testing::Values(
    KnownDay{1899, 12, 30, 0.0}, KnownDay{1899, 12, 31, 1.0}, KnownDay{1900, 1, 1, 2.0},
    KnownDay{2000, 1, 1, 36526.0}, KnownDay{2000, 3, 1, 36586.0},
    KnownDay{1899, 12, 29, -1.0}, KnownDay{1899, 1, 1, -363.0}));

TEST(DateTime, TimeOfDayIsTheFraction)
{
    const QDateTime morning(QDate(2000, 1, 1), QTime(6, 0));
    const QDateTime evening(QDate(2000, 1, 1), QTime(18, 0));
    EXPECT_EQ(DateTime::fromDateTime(morning).value(), 36526.25);
    EXPECT_EQ(DateTime::fromDateTime(evening).value(), 36526.75);
    EXPECT_EQ(DateTime(36526.5).toDateTime(), QDateTime(QDate(2000, 1, 1), QTime(12, 0)));
}

TEST(DateTime, KeepsMilliseconds)
{
    const QDateTime moments[] = {
        QDateTime(QDate(2023, 7, 14), QTime(23, 59, 59, 999)),
        QDateTime(QDate(1999, 12, 31), QTime(0, 0, 0, 1)),
        QDateTime(QDate(1899, 12, 29), QTime(6, 30, 15, 250)),
    };
    for (const QDateTime& moment : moments)
        EXPECT_EQ(DateTime::fromDateTime(moment).toDateTime(), moment) << moment.toString().toStdString();
}

TEST(DateTime, ReadsOtherTimeSpecsAsLocalWallClock)
{
    const QDateTime utc(QDate(2000, 6, 15), QTime(12, 0), Qt::UTC);
    const QDateTime local = utc.toLocalTime();
    const QDateTime back = DateTime::fromDateTime(utc).toDateTime();
    EXPECT_EQ(back.date(), local.date());
    EXPECT_EQ(back.time(), local.time());
}

TEST(DateTime, DayBeforeTheEpochCountsTimeForward)
{
    const DateTime value = DateTime::fromDateTime(QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    EXPECT_EQ(value.value(), -0.75);
    EXPECT_EQ(value.date(), QDate(1899, 12, 29));
    EXPECT_EQ(value.dateOnly().value(), -1.0);
}

TEST(DateTime, DateOnlyDropsTheTime)
{
    EXPECT_EQ(DateTime(36526.75).dateOnly().value(), 36526.0);
    EXPECT_EQ(DateTime(36526.0).dateOnly().value(), 36526.0);
    EXPECT_EQ(DateTime(36526.75).date(), QDate(2000, 1, 1));
}

TEST(DateTime, RoundingNoiseBelowMidnightStaysOnTheNextDay)
{
    const DateTime almost(std::nextafter(36527.0, 0.0));
    EXPECT_EQ(almost.date(), QDate(2000, 1, 2));
    EXPECT_EQ(almost.dateOnly().value(), 36527.0);
    EXPECT_EQ(almost.toDateTime(), QDateTime(QDate(2000, 1, 2), QTime(0, 0)));
}

TEST(DateTime, AddDaysKeepsTheTimeOfDay)
{
    const DateTime start(36526.25);
    EXPECT_EQ(start.addDays(31).toDateTime(), QDateTime(QDate(2000, 2, 1), QTime(6, 0)));
    EXPECT_EQ(start.addDays(-1).toDateTime(), QDateTime(QDate(1999, 12, 31), QTime(6, 0)));
    EXPECT_EQ(DateTime::fromYmd(2000, 2, 28).addDays(1).date(), QDate(2000, 2, 29));
}

TEST(DateTime, TodayIsTheCurrentDateAtMidnight)
{
    const QDate before = QDate::currentDate();
    const DateTime today = DateTime::today();
    const QDate after = QDate::currentDate();
    EXPECT_TRUE(today.date() == before || today.date() == after);
    EXPECT_EQ(today.dateOnly(), today);
}

TEST(DateTime, GermanDateShowsTheDayOnly)
{
    EXPECT_EQ(DateTime::fromYmd(2000, 1, 1).toGermanDate(), QStringLiteral("01.01.2000"));
    EXPECT_EQ(DateTime(36526.75).toGermanDate(), QStringLiteral("01.01.2000"));
    EXPECT_EQ(DateTime::fromYmd(2021, 12, 24).toGermanDate(), QStringLiteral("24.12.2021"));
}

TEST(DateTime, ComparesByValue)
{
    EXPECT_LT(DateTime::fromYmd(1999, 12, 31), DateTime::fromYmd(2000, 1, 1));
    EXPECT_EQ(DateTime::fromYmd(2000, 1, 1), DateTime(36526.0));
    EXPECT_EQ(DateTime().value(), 0.0);
}

struct GoodText {
    const char* text;
    QDateTime expected;
};

class DateTimeParseGood : public ::testing::TestWithParam<GoodText> {};

TEST_P(DateTimeParseGood, Reads)
{
    const GoodText g = GetParam();
    EXPECT_EQ(DateTime::parseGerman(QString::fromUtf8(g.text)),
              DateTime::fromDateTime(g.expected));
}

INSTANTIATE_TEST_SUITE_P(Texts, DateTimeParseGood, ::testing::Values(
    GoodText{"01.01.2000", QDateTime(QDate(2000, 1, 1), QTime(0, 0))},
    GoodText{"1.1.2000", QDateTime(QDate(2000, 1, 1), QTime(0, 0))},
    GoodText{"5.11.1985", QDateTime(QDate(1985, 11, 5), QTime(0, 0))},
    GoodText{"29.02.2000", QDateTime(QDate(2000, 2, 29), QTime(0, 0))},
    GoodText{"31.12.1899", QDateTime(QDate(1899, 12, 31), QTime(0, 0))},
    GoodText{"01.01.2000 06:00", QDateTime(QDate(2000, 1, 1), QTime(6, 0))},
    GoodText{"1.1.2000 23:59:58", QDateTime(QDate(2000, 1, 1), QTime(23, 59, 58))}));

TEST(DateTime, ParsedTimeIsTheFraction)
{
    EXPECT_EQ(DateTime::parseGerman(QStringLiteral("01.01.2000 18:00")).value(), 36526.75);
}

class DateTimeParseBad : public ::testing::TestWithParam<const char*> {};

TEST_P(DateTimeParseBad, RefusesWithTheText)
{
    const QString text = QString::fromUtf8(GetParam());
    try {
        DateTime::parseGerman(text);
        FAIL() << "no EConvertError";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("'%1' ist keine gültige Datums- und Uhrzeitangabe").arg(text));
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, DateTimeParseBad, ::testing::Values(
    "", " ", "abc", "31.02.2020", "29.02.2021", "00.01.2000", "01.13.2000", "01.00.2000",
    "1.1.20", "1.1.12345", "001.01.2000", "2000-01-01", "01/01/2000", "01.01.2000.",
    " 01.01.2000", "01.01.2000 ", "01.01.2000\n", "01.01.2000 6:00", "01.01.2000 24:00",
    "01.01.2000 12:60", "01.01.2000 12:00:60", "01.01.2000T12:00", "01.01.2000  12:00",
    "١.١.٢٠٠٠", "%1.01.2000"));
