#include "IntegerText.h"

#include "Exception.h"

#include <QRegularExpression>

#include <optional>

namespace {

std::optional<int32_t> readInteger(const QString& text)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? std::optional<int32_t>(value) : std::nullopt;
}

} // namespace

int32_t parseInteger(const QString& text)
{
    const std::optional<int32_t> value = readInteger(text);
    if (!value)
        throw EConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text));
    return *value;
}

int32_t parseIntegerOr(const QString& text, int32_t fallback)
{
    return readInteger(text).value_or(fallback);
}
