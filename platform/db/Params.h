#pragma once

#include "sys/AnsiText.h"
#include "sys/DateTime.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

// One named statement parameter. Without a value it binds as NULL.
class Param {
public:
    explicit Param(QString name) : name_(std::move(name)) {}

    const QString& name() const { return name_; }
    void setAsInteger(int32_t value) { value_ = value; }
    void setAsAnsiString(AnsiString value) { value_ = Text{std::move(value)}; }
    // The calendar day alone: the time of day is dropped.
    void setAsDate(DateTime value) { value_ = value.dateOnly(); }
    // Zero bytes leave the parameter without a value.
    void loadBlob(std::string bytes);
    void clear() { value_ = std::monostate{}; }
    bool isNull() const { return std::holds_alternative<std::monostate>(value_); }

    // The value as an SQL literal; quote() escapes text for the connection.
    std::string literal(const std::function<std::string(std::string_view)>& quote) const;

private:
    struct Text {
        std::string bytes;
    };
    QString name_;
    std::variant<std::monostate, int32_t, Text, DateTime> value_;
};

// A statement and its parameters, in the order of their first appearance. Places that name
// the same parameter share its one value. The text is scanned once, when it is set.
class Params {
public:
    // Takes a new text and reads its names; values of names that stay are kept.
    void parse(std::string sql);
    Param& byName(const QString& name);
    int count() const { return static_cast<int>(params_.size()); }
    const Param& at(int index) const { return params_.at(static_cast<size_t>(index)); }

    // The statement with every parameter place replaced by its value's literal.
    std::string bind(const std::function<std::string(std::string_view)>& quote) const;

private:
    struct Place {
        size_t begin;
        size_t end;
        size_t param;
    };
    size_t paramIndex(const QString& name, const std::vector<Param>& previous);
    const Param* find(const QString& name) const;
    std::string sql_;
    std::vector<Place> places_;
    std::vector<Param> params_;
};

// The bytes of an SQL text given as lines: each line converted to 8-bit text, joined by LF.
std::string sqlBytes(const QStringList& lines);
