#include "SqlScan.h"

#include <cctype>

namespace {

size_t quotedEnd(std::string_view sql, size_t start)
{
    const char quote = sql[start];
    size_t i = start + 1;
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == '\\' && quote != '`') {
            i += 2;
        } else if (c == quote) {
            if (i + 1 < sql.size() && sql[i + 1] == quote)
                i += 2;
            else
                return i + 1;
        } else {
            ++i;
        }
    }
    return sql.size();
}

size_t lineEnd(std::string_view sql, size_t start)
{
    const size_t end = sql.find('\n', start);
    return end == std::string_view::npos ? sql.size() : end;
}

size_t blockCommentEnd(std::string_view sql, size_t start)
{
    const size_t end = sql.find("*/", start + 2);
    return end == std::string_view::npos ? sql.size() : end + 2;
}

} // namespace

std::vector<SqlRegion> scanSql(std::string_view sql)
{
    std::vector<SqlRegion> regions(sql.size(), SqlRegion::Code);
    size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        const char next = i + 1 < sql.size() ? sql[i + 1] : '\0';
        size_t end = i;
        SqlRegion region = SqlRegion::Code;
        if (c == '\'' || c == '"' || c == '`') {
            end = quotedEnd(sql, i);
            region = SqlRegion::Quoted;
        } else if ((c == '-' && next == '-') || c == '#') {
            end = lineEnd(sql, i);
            region = SqlRegion::Comment;
        } else if (c == '/' && next == '*') {
            end = blockCommentEnd(sql, i);
            region = SqlRegion::Comment;
        }
        if (region == SqlRegion::Code) {
            ++i;
            continue;
        }
        for (size_t k = i; k < end; ++k)
            regions[k] = region;
        i = end;
    }
    return regions;
}

std::vector<std::string> splitStatements(std::string_view script)
{
    const std::vector<SqlRegion> regions = scanSql(script);
    std::vector<std::string> statements;
    size_t start = 0;
    bool hasCode = false;
    // Comments are left out of the statement sent, so the server never has to parse them.
    auto finish = [&](size_t end) {
        if (hasCode) {
            std::string statement;
            for (size_t k = start; k < end; ++k) {
                if (regions[k] != SqlRegion::Comment)
                    statement += script[k];
                else if (k == start || regions[k - 1] != SqlRegion::Comment)
                    statement += ' ';
            }
            const size_t first = statement.find_first_not_of(" \t\r\n");
            const size_t last = statement.find_last_not_of(" \t\r\n");
            statements.push_back(statement.substr(first, last - first + 1));
        }
        hasCode = false;
    };
    for (size_t i = 0; i < script.size(); ++i) {
        if (regions[i] == SqlRegion::Comment)
            continue;
        if (regions[i] == SqlRegion::Code && script[i] == ';') {
            finish(i);
            start = i + 1;
        } else if (regions[i] == SqlRegion::Quoted
                   || !std::isspace(static_cast<unsigned char>(script[i]))) {
            hasCode = true;
        }
    }
    finish(script.size());
    return statements;
}

std::string quotedIdentifier(std::string_view name)
{
    std::string quoted = "`";
    for (char c : name) {
        quoted += c;
        if (c == '`')
            quoted += '`';
    }
    return quoted + '`';
}
