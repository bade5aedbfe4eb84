#pragma once

#include <QString>

#include <cstdint>

// A whole number typed as text: an optional sign and decimal digits within 32 bits, nothing
// else (no blanks). Anything else raises EConvertError "'<text>' ist kein gültiger Integerwert".
int32_t parseInteger(const QString& text);

// The same, with `fallback` in place of the failure.
int32_t parseIntegerOr(const QString& text, int32_t fallback);
