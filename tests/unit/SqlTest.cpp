/*
 * Tests the SQL text helpers: splitStatements cuts a script into statements only at semicolons
 * that stand in code, Params finds named placeholders outside literals and comments and binds
 * their values through a caller-given quoting function, and quotedIdentifier wraps a name in
 * backquotes. The tests bind through fakeQuote instead of a real connection, so every expected
 * text can be built by hand. Params is used in the order parse, set values through byName or at,
 * then bind; a second parse keeps the values of names that remain.
 */
#include "sys/Exception.h"
#include "db/Params.h"
#include "db/SqlScan.h"

#include <gtest/gtest.h>

namespace {

// Puts text in single quotes and backslash-escapes each quote and backslash, so "a'b" gives
// 'a\'b'. A NUL byte becomes a plain 0, which lets expected strings avoid embedded NULs.
std::string fakeQuote(std::string_view text)
{
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'' || c == '\\')
            quoted += '\\';
        quoted += c == '\0' ? '0' : c;
    }
    return quoted + "'";
}

// Runs the whole Params cycle on one text: parse finds the placeholders, the callback sets their
// values, and bind substitutes them using fakeQuote.
std::string bound(const std::string& sql, const std::function<void(Params&)>& set)
{
    Params params;
    params.parse(sql);
    set(params);
    return params.bind(fakeQuote);
}

} // namespace

TEST(SplitStatements, SplitsOnlyAtSemicolonsInCode)
{
    struct Case {
        const char* script;
        std::vector<std::string> statements;
    };
    // The cases cover semicolons in single, double and back quotes, a quote doubled inside its
    // literal, a backslash-escaped quote, and all three comment styles. A statement that is only
    // whitespace or comments is dropped. In the trailing-comment case "select 1 -- trailing;
    // comment\n, 2" becomes "select 1  \n, 2": the comment turns into one space and its newline
    // stays.
    const Case cases[] = {
        {"select 1; select 2;", {"select 1", "select 2"}},
        {"select ';' as a; select 2", {"select ';' as a", "select 2"}},
        {"select \"a;b\"; select `c;d` from t", {"select \"a;b\"", "select `c;d` from t"}},
        {"select 'it''s; here'; select 'x\\';y'", {"select 'it''s; here'", "select 'x\\';y'"}},
        {"-- a comment; with a semicolon\nselect 1;", {"select 1"}},
        {"# hash comment;\nselect 1;", {"select 1"}},
        {"/* block; comment */ select 1; /* only a comment */;", {"select 1"}},
        {"\n\n  ;\n-- only\n;", {}},
        {"select 1 -- trailing; comment\n, 2;", {"select 1  \n, 2"}},
        {"select `a``;b`; select 3", {"select `a``;b`", "select 3"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitStatements(c.script), c.statements) << c.script;
}

TEST(SplitStatements, TheSchemaScriptLeadingCommentsAreNoStatements)
{
    // Leading comment lines hold semicolons of their own, and the text after the last semicolon is
    // only a newline, so exactly one statement must remain.
    const auto statements = splitStatements("-- CREATE DATABASE x;\n-- USE x;\n\n\n-- T\nDROP TABLE IF EXISTS `t`;\n");
    ASSERT_EQ(statements.size(), 1u);
    EXPECT_EQ(statements[0], "DROP TABLE IF EXISTS `t`");
}

TEST(Params, PlacesOutsideLiteralsAndCommentsOnly)
{
    struct Case {
        const char* sql;
        const char* expected;
    };
    // A colon inside a literal, quoted name or comment is no placeholder, nor is a time like
    // 12:30:00 or a double-colon cast. :A and :a are bound to the same value, so names match
    // without regard to case.
    const Case cases[] = {
        {"select :a", "select 'v'"},
        {"select ':a', \":a\", `:a`, :a", "select ':a', \":a\", `:a`, 'v'"},
        {"select '12:30:00', :a -- :a\n", "select '12:30:00', 'v' -- :a\n"},
        {"select /* :a */ :a", "select /* :a */ 'v'"},
        {"select a::int, :a", "select a::int, 'v'"},
        {"where x = :A and y = :a", "where x = 'v' and y = 'v'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bound(c.sql, [](Params& p) { p.byName("a").setAsAnsiString("v"); }), c.expected) << c.sql;
}

TEST(Params, PlacesOfOneNameShareTheFirstOnesValue)
{
    Params params;
    params.parse("select if(SCHEMA_NAME = :db, true, false) where SCHEMA_NAME = :db and x = :other");
    // The two :db places make one parameter, and parameters are numbered in the order their names
    // first appear.
    ASSERT_EQ(params.count(), 2);
    EXPECT_EQ(params.at(0).name(), "db");
    EXPECT_EQ(params.at(1).name(), "other");
    params.byName("db").setAsAnsiString("s");
    params.byName("other").setAsInteger(-7);
    // An integer is written bare, without the quoting function, while text goes through it.
    EXPECT_EQ(params.bind(fakeQuote),
              "select if(SCHEMA_NAME = 's', true, false) where SCHEMA_NAME = 's' and x = -7");
}

TEST(Params, HostileTextStaysOneLiteral)
{
    // The value carries a quote, a statement separator, a comment marker, a backslash, a
    // placeholder-like :b and a NUL. The whole value must come out as one fakeQuote literal, and
    // the :b inside it must not be replaced.
    const std::string hostile = std::string("a'); DROP TABLE medium; -- \\ :b ") + '\0' + "end";
    const std::string sql = bound("insert into t values (:a, :b)", [&](Params& p) {
        p.byName("a").setAsAnsiString(hostile);
        p.byName("b").setAsInteger(1);
    });
    EXPECT_EQ(sql, "insert into t values (" + fakeQuote(hostile) + ", 1)");
}

TEST(Params, ValueKinds)
{
    struct Case {
        std::function<void(Param&)> set;
        const char* literal;
    };
    // A parameter that is never set binds as NULL. An empty string gives '' but an empty blob
    // gives NULL. Blob bytes such as CR LF pass through unchanged, and a date keeps only its day,
    // dropping the 15:30.
    const Case cases[] = {
        {[](Param&) {}, "NULL"},
        {[](Param& p) { p.setAsInteger(42); }, "42"},
        {[](Param& p) { p.setAsAnsiString(""); }, "''"},
        {[](Param& p) { p.loadBlob(""); }, "NULL"},
        {[](Param& p) { p.loadBlob("x\r\n"); }, "'x\r\n'"},
        {[](Param& p) { p.setAsDate(DateTime::fromDateTime(QDateTime(QDate(2018, 3, 14), QTime(15, 30)))); },
         "'2018-03-14'"},
    };
    for (const Case& c : cases) {
        // A fresh Param per case, so no value carries over from the previous case.
        Param p(QStringLiteral("p"));
        c.set(p);
        EXPECT_EQ(p.literal(fakeQuote), c.literal);
    }
}

TEST(Params, UnknownNameIsAnException)
{
    Params params;
    params.parse("select :a");
    // Asking for a name the parsed text does not contain throws instead of creating a parameter.
    EXPECT_THROW(params.byName("b"), Exception);
}

TEST(Params, ValuesSurviveANewTextForNamesThatStay)
{
    Params params;
    params.parse("select :a, :b");
    params.byName("a").setAsInteger(5);
    // After the reparse, a keeps its 5 in its new position and b, never set, binds as NULL.
    params.parse("select :b, :a");
    EXPECT_EQ(params.bind(fakeQuote), "select NULL, 5");
}

TEST(QuotedIdentifier, ABackquoteInsideIsDoubled)
{
    EXPECT_EQ(quotedIdentifier("medium"), "`medium`");
    // A backquote inside the name is doubled, so the second case keeps the whole input as one
    // identifier instead of closing it early.
    EXPECT_EQ(quotedIdentifier("a`b"), "`a``b`");
    EXPECT_EQ(quotedIdentifier("x`; DROP DATABASE `y"), "`x``; DROP DATABASE ``y`");
    EXPECT_EQ(quotedIdentifier(""), "``");
}
