#include "sys/Exception.h"
#include "sys/Failure.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <typeinfo>

namespace {

const QString suffix = QStringLiteral(" beim Speichern");

} // namespace

TEST(Failure, ReturnsTheBodyResultWithoutCleanup)
{
    int cleanups = 0;
    const int result = guarded(suffix, [] { return 42; }, [&] { ++cleanups; });
    EXPECT_EQ(result, 42);
    EXPECT_EQ(cleanups, 0);
}

TEST(Failure, ExceptionGetsTheSuffixAndBecomesPlain)
{
    int cleanups = 0;
    try {
        guarded(suffix, [] { throw EConvertError(QStringLiteral("Falsch")); },
                [&] { ++cleanups; });
        FAIL() << "nothing thrown";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Falsch beim Speichern"));
        EXPECT_EQ(typeid(e), typeid(Exception));
    }
    EXPECT_EQ(cleanups, 1);
}

TEST(Failure, DatabaseErrorLosesItsClassToo)
{
    try {
        guarded(suffix, [] { throw EDatabaseError(QStringLiteral("Tabelle fehlt"), 1146); });
        FAIL() << "nothing thrown";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Tabelle fehlt beim Speichern"));
        EXPECT_EQ(typeid(e), typeid(Exception));
    }
}

TEST(Failure, ForeignFailurePassesUnchangedAfterCleanup)
{
    int cleanups = 0;
    try {
        guarded(suffix, [] { throw std::out_of_range("index 7"); }, [&] { ++cleanups; });
        FAIL() << "nothing thrown";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "index 7");
    }
    EXPECT_EQ(cleanups, 1);
}

TEST(Failure, FailingCleanupWinsWithoutSuffix)
{
    const auto failingCleanup = [] { throw Exception(QStringLiteral("Aufräumen fehlgeschlagen")); };
    for (const bool foreign : {false, true}) {
        try {
            guarded(suffix, [&] {
                if (foreign)
                    throw std::runtime_error("fremd");
                throw Exception(QStringLiteral("Erster Fehler"));
            }, failingCleanup);
            FAIL() << "nothing thrown";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Aufräumen fehlgeschlagen")) << foreign;
        }
    }
}

TEST(Failure, MessagesStackInnerFirst)
{
    int innerCleanups = 0;
    int outerCleanups = 0;
    try {
        guarded(QStringLiteral(" (außen)"), [&] {
            guarded(QStringLiteral(" (innen)"), [] { throw EAbort(); }, [&] { ++innerCleanups; });
        }, [&] { ++outerCleanups; });
        FAIL() << "nothing thrown";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Operation abgebrochen (innen) (außen)"));
    }
    EXPECT_EQ(innerCleanups, 1);
    EXPECT_EQ(outerCleanups, 1);
}

TEST(Failure, WithoutCleanupStillAppendsTheSuffix)
{
    EXPECT_EQ(guarded(suffix, [] { return QStringLiteral("gut"); }), QStringLiteral("gut"));
    try {
        guarded(suffix, [] { throw Exception(QStringLiteral("Kaputt")); });
        FAIL() << "nothing thrown";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Kaputt beim Speichern"));
    }
    EXPECT_THROW(guarded(suffix, [] { throw std::out_of_range("x"); }), std::out_of_range);
}

TEST(Failure, ExceptionKeepsItsDetails)
{
    const EDatabaseError error(QStringLiteral("Verbindung verloren"), 2013);
    EXPECT_EQ(error.errorCode(), 2013u);
    EXPECT_EQ(error.message(), QStringLiteral("Verbindung verloren"));
    EXPECT_STREQ(EAbort().what(), "Operation abgebrochen");
    EXPECT_STREQ(Exception(QStringLiteral("Größe")).what(), "Größe");
}
