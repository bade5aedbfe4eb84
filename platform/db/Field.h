#pragma once

#include "sys/AnsiText.h"
#include "sys/DateTime.h"

#include <QString>

#include <cstdint>
#include <string_view>

// One value of the current row. A field without a value (NULL, or no row at all) reads as 0,
// the empty text or the zero date.
class Field {
public:
    enum class Kind { Text, Integer, DateTime, Date, Other };

    Field() = default;
    Field(const char* data, unsigned long length, Kind kind) : data_(data), length_(length), kind_(kind) {}

    bool isNull() const { return data_ == nullptr; }
    int32_t asInteger() const;
    // Date and date-time values read as German text: "dd.MM.yyyy hh:mm:ss", the time left out
    // at exactly midnight.
    AnsiString asAnsiString() const;
    QString asString() const;
    // The value's bytes as the server sent them; empty for NULL.
    std::string_view bytes() const { return {data_, length_}; }
    // A date column as it stands; a text as "dd.MM.yyyy".
    DateTime asDateTime() const;

private:
    const char* data_ = nullptr;
    unsigned long length_ = 0;
    Kind kind_ = Kind::Text;
};
