#pragma once

#include <string>
#include <string_view>
#include <vector>

// What each byte of an SQL text is: code, part of a quoted text or identifier, or a comment.
// Quotes: '...' and "..." (backslash escapes, doubled quote), `...` (doubled backquote).
// Comments: "--" and "#" to the end of the line, /* ... */.
enum class SqlRegion : unsigned char { Code, Quoted, Comment };

std::vector<SqlRegion> scanSql(std::string_view sql);

// The statements of a script: split at every semicolon in code; statements that hold nothing
// but blanks and comments are dropped.
std::vector<std::string> splitStatements(std::string_view script);

// A name as an SQL identifier: between backquotes, a backquote inside doubled, so that no name
// can end the identifier.
std::string quotedIdentifier(std::string_view name);
