/*
 * Turns numbers, flags and text into display strings, one value at a time or by filling a
 * composite format. FormatWith splits the format into items and hands the matching argument to
 * FormatArg::ToText, which settles text, flags, NaN and infinities first. Numbers become a
 * Decimal, a string of digits with a point position, so that rounding and padding work on decimal
 * digits and not on binary fractions. A standard format or a custom pattern is reduced to a
 * Layout, and Lay writes the Decimal by it. The device separators are the only shared state.
 */
#include "engine/base/Format.h"

#include "engine/base/Text.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace engine {
namespace {

// ToText cuts reals to this many significant digits before rounding to decimals, which hides the
// binary error: 2.675 is stored as 2.67499999999999982 but becomes 2.67500000000000, so two
// decimals give 2.68.
constexpr int doubleShownDigits = 15;
constexpr int floatShownDigits = 7;
constexpr int firstScientificExponent = 15;
constexpr int lastFixedNegativeExponent = -4;

// The local static is built on first use, so it is ready even while other static objects start up.
// A reference from Device() shows a later SetDevice, which assigns to this same object.
NumberSeparators& DeviceSeparators() {
    static NumberSeparators separators;
    return separators;
}

/// A decimal number: its sign and 0.Digits x 10^Point, so that Point digits stand before the separator.
struct Decimal {
    bool Negative = false;
    std::string Digits; // No leading zeros; empty for zero.
    // May exceed the digit count or be negative: 1500 is "15" with Point 4, and 0.05 is "5" with
    // Point -1.
    int Point = 0;

    bool IsZero() const { return Digits.find_first_not_of('0') == std::string::npos; }

    std::string IntegerDigits() const {
        if (Point <= 0) return "";
        std::string digits = Digits.substr(0, size_t(std::min<int>(Point, int(Digits.size()))));
        digits.append(size_t(Point) - digits.size(), '0');
        return digits;
    }

    /// Fraction digits, exactly count of them.
    std::string FractionDigits(int count) const {
        std::string digits;
        // The position starts below zero for values under 0.1, and those places yield zeros: "5"
        // with Point -1 and count 3 gives "050".
        for (int position = Point; int(digits.size()) < count; ++position) {
            const bool present = position >= 0 && position < int(Digits.size());
            digits += present ? Digits[size_t(position)] : '0';
        }
        return digits;
    }

    /// Rounds to the given number of decimals, halves away from zero.
    void RoundTo(int decimals) {
        // Index of the first digit to drop. For 2.675 at two decimals it is 1 + 2 = 3; the digit
        // there is 5, so "267" becomes "268".
        const int keep = Point + decimals;
        if (keep >= int(Digits.size())) return;
        // The first dropped place lies before the stored digits, so it is a zero and the value
        // rounds to zero, as 0.04 does at no decimals.
        if (keep < 0) {
            Digits.clear();
            return;
        }
        const bool up = Digits[size_t(keep)] >= '5';
        Digits.resize(size_t(keep));
        if (!up) return;
        int position = keep - 1;
        while (position >= 0 && Digits[size_t(position)] == '9')
            Digits[size_t(position--)] = '0';
        if (position >= 0) {
            ++Digits[size_t(position)];
        } else {
            // The carry ran past the first digit: 9.996 at two decimals goes from "999" to "000"
            // to "1000" with Point 2, which is 10.00.
            Digits.insert(Digits.begin(), '1');
            ++Point;
        }
    }
};

Decimal FromInteger(uint64_t magnitude, bool negative) {
    Decimal decimal;
    decimal.Negative = negative;
    // Zero must stay without digits, and to_string would give "0".
    if (magnitude != 0) decimal.Digits = std::to_string(magnitude);
    decimal.Point = int(decimal.Digits.size());
    return decimal;
}

// Scientific text "d.ddde+XX" from to_chars into digits and point.
Decimal FromScientific(std::string_view text, bool negative) {
    Decimal decimal;
    decimal.Negative = negative;
    const size_t exponentAt = text.find('e');
    for (char c : text.substr(0, exponentAt)) {
        if (c != '.') decimal.Digits += c;
    }
    int exponent = 0;
    std::string_view exponentText = text.substr(exponentAt + 1);
    // from_chars accepts a minus sign but not a plus.
    if (exponentText.starts_with('+')) exponentText.remove_prefix(1);
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    // Scientific text has one digit before its point and Decimal has none, hence the extra one:
    // "1.5e+03" becomes "15" with Point 4.
    decimal.Point = exponent + 1;
    while (!decimal.Digits.empty() && decimal.Digits.back() == '0')
        decimal.Digits.pop_back();
    if (decimal.Digits.empty()) decimal.Point = 0;
    return decimal;
}

// Without a digit count, to_chars writes the shortest text that reads back as the same Real, so a
// float must stay a float: widened to double, 0.1f would show as 0.10000000149011612. signbit also
// catches a negative zero.
template <class Real>
Decimal FromReal(Real value, std::optional<int> significantDigits) {
    char buffer[64];
    const Real magnitude = std::fabs(value);
    const auto result = significantDigits
                            ? std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific,
                                            *significantDigits - 1)
                            : std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    return FromScientific(std::string_view(buffer, size_t(result.ptr - buffer)), std::signbit(value));
}

std::string Grouped(const std::string& integerDigits, const NumberSeparators& separators) {
    std::string out;
    const size_t count = integerDigits.size();
    for (size_t i = 0; i < count; ++i) {
        // A separator goes where the digits still to come are a multiple of three: in 1234567 that
        // is before the 2 and the 5.
        if (i > 0 && (count - i) % 3 == 0) out += separators.Group;
        out += integerDigits[i];
    }
    return out;
}

struct Layout {
    int MinIntegerDigits = 1;
    int MinDecimals = 0;
    int MaxDecimals = 0;
    bool Grouping = false;
    std::string Prefix;
    std::string Suffix;
};

// Takes the Decimal by value because rounding changes it. Rounding comes first, since it can add
// an integer digit and decides whether a minus remains: -0.004 at two decimals gives "0.00".
std::string Lay(Decimal decimal, const Layout& layout, const NumberSeparators& separators) {
    decimal.RoundTo(layout.MaxDecimals);
    std::string integer = decimal.IntegerDigits();
    // Zeros are added before grouping so that they are grouped as well: 5 under "0,000" gives
    // "0,005".
    if (int(integer.size()) < layout.MinIntegerDigits) {
        integer.insert(0, size_t(layout.MinIntegerDigits) - integer.size(), '0');
    }
    std::string fraction = decimal.FractionDigits(layout.MaxDecimals);
    while (int(fraction.size()) > layout.MinDecimals && fraction.back() == '0')
        fraction.pop_back();
    std::string out = decimal.Negative && !decimal.IsZero() ? "-" : "";
    out += layout.Prefix;
    out += layout.Grouping ? Grouped(integer, separators) : integer;
    if (!fraction.empty()) out += separators.Decimal + fraction;
    out += layout.Suffix;
    return out;
}

std::string DefaultRealText(const Decimal& decimal, const NumberSeparators& separators) {
    const std::string sign = decimal.Negative ? "-" : "";
    if (decimal.Digits.empty()) return sign + "0";
    const int exponent = decimal.Point - 1;
    if (exponent >= firstScientificExponent || exponent < lastFixedNegativeExponent) {
        std::string out = sign + decimal.Digits.substr(0, 1);
        if (decimal.Digits.size() > 1) out += separators.Decimal + decimal.Digits.substr(1);
        const int shownExponent = std::abs(exponent);
        out += exponent < 0 ? "E-" : "E+";
        if (shownExponent < 10) out += '0';
        return out + std::to_string(shownExponent);
    }
    Layout layout;
    // Exactly the decimals the digits reach, so Lay has nothing to round: 0.00015 is "15" with
    // Point -3, hence 5.
    layout.MaxDecimals = std::max(0, int(decimal.Digits.size()) - decimal.Point);
    layout.MinDecimals = layout.MaxDecimals;
    return Lay(decimal, layout, separators);
}

// Custom pattern: prefix text, placeholders with ',' and '.', suffix text.
Layout ParsePattern(std::string_view pattern) {
    Layout layout;
    layout.MinIntegerDigits = 0;
    bool seenPlaceholder = false;
    bool inFraction = false;
    bool seenZero = false;
    int integerPlaceholdersAfterZero = 0;
    int fractionPlaceholders = 0;
    std::string* literal = &layout.Prefix;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '0' || c == '#') {
            seenPlaceholder = true;
            literal = &layout.Suffix;
            // Text after a placeholder may turn out to lie between two, so the next placeholder
            // discards it; what follows the last one is the suffix.
            layout.Suffix.clear();
            if (inFraction) {
                ++fractionPlaceholders;
                // Remembers the place of the last '0': "0.0#" gives at least one decimal and at
                // most two, "0.#0" exactly two.
                if (c == '0') layout.MinDecimals = fractionPlaceholders;
            } else {
                seenZero = seenZero || c == '0';
                // From the first '0' on, a '#' asks for a digit too: "#,##0" needs one digit,
                // "0##" three.
                if (seenZero) ++integerPlaceholdersAfterZero;
            }
        } else if (c == '.' && !inFraction) {
            inFraction = true;
            literal = &layout.Suffix;
        } else if (c == ',' && seenPlaceholder && !inFraction) {
            layout.Grouping = true;
        } else if (c == '\\' && i + 1 < pattern.size()) {
            *literal += pattern[++i];
        } else if (c == '\'' || c == '"') {
            const size_t close = pattern.find(c, i + 1);
            const size_t end = close == std::string_view::npos ? pattern.size() : close;
            *literal += pattern.substr(i + 1, end - i - 1);
            i = end;
        } else {
            *literal += c;
        }
    }
    layout.MinIntegerDigits = integerPlaceholdersAfterZero;
    layout.MaxDecimals = fractionPlaceholders;
    return layout;
}

struct StandardFormat {
    char Letter; // upper case
    bool LowerCase;
    std::optional<int> Precision;
};

// Accepts a letter alone or with a number of at most two characters; ToText reads the rest as a
// custom pattern. An unknown letter still counts as standard, so "C2" ends in the default text.
std::optional<StandardFormat> ParseStandard(std::string_view format) {
    if (format.empty() || format.size() > 3) return std::nullopt;
    const char letter = char(format[0] & ~0x20);
    if (letter < 'A' || letter > 'Z') return std::nullopt;
    const bool lowerCase = format[0] != letter;
    if (format.size() == 1) return StandardFormat{letter, lowerCase, std::nullopt};
    int precision = 0;
    const auto result = std::from_chars(format.data() + 1, format.data() + format.size(), precision);
    if (result.ec != std::errc() || result.ptr != format.data() + format.size()) return std::nullopt;
    return StandardFormat{letter, lowerCase, precision};
}

bool IsInteger(const FormatArg::Value& value) {
    return std::holds_alternative<int64_t>(value) || std::holds_alternative<uint64_t>(value);
}

// Texts, flags, NaN and infinities: values that no number format applies to.
std::optional<std::string> TextOfNonNumber(const FormatArg::Value& value) {
    if (const auto* text = std::get_if<std::string_view>(&value)) return std::string(*text);
    if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "True" : "False";
    if (IsInteger(value)) return std::nullopt;
    // Only float and double are left at this point, so this get cannot throw.
    const double real = std::holds_alternative<float>(value) ? double(std::get<float>(value)) : std::get<double>(value);
    if (std::isnan(real)) return "NaN";
    if (std::isinf(real)) return real < 0 ? "-Infinity" : "Infinity";
    return std::nullopt;
}

// Integers exactly; reals with the given significant digits, or the fewest that read back the same value.
Decimal ToDecimal(const FormatArg::Value& value, std::optional<int> significantDigits) {
    if (const auto* signedValue = std::get_if<int64_t>(&value)) {
        // Negating as unsigned wraps, so the lowest int64_t gives 2^63, which the signed type
        // cannot hold.
        const uint64_t magnitude = *signedValue < 0 ? 0 - uint64_t(*signedValue) : uint64_t(*signedValue);
        return FromInteger(magnitude, *signedValue < 0);
    }
    if (const auto* unsignedValue = std::get_if<uint64_t>(&value)) return FromInteger(*unsignedValue, false);
    if (const auto* single = std::get_if<float>(&value)) return FromReal(*single, significantDigits);
    return FromReal(std::get<double>(value), significantDigits);
}

std::string DefaultText(const FormatArg::Value& value, const NumberSeparators& separators) {
    const Decimal decimal = ToDecimal(value, std::nullopt);
    return IsInteger(value) ? Lay(decimal, Layout{}, separators) : DefaultRealText(decimal, separators);
}

// The value must hold an integer, or std::get throws; StandardText checks this first. FormatArg
// widens signed values to 64 bits, so -1 gives sixteen F digits.
std::string HexText(const FormatArg::Value& value, bool lowerCase, int minimumDigits) {
    const auto* signedValue = std::get_if<int64_t>(&value);
    const uint64_t bits = signedValue ? uint64_t(*signedValue) : std::get<uint64_t>(value);
    std::string hex = lowerCase ? fmt::format("{:x}", bits) : fmt::format("{:X}", bits);
    if (int(hex.size()) < minimumDigits) hex.insert(0, size_t(minimumDigits) - hex.size(), '0');
    return hex;
}

// Nothing when the format does not apply to the value (D and X need integers) or is unknown.
std::optional<std::string> StandardText(const StandardFormat& standard, const FormatArg::Value& value,
                                        const Decimal& shown, const NumberSeparators& separators) {
    Layout layout;
    switch (standard.Letter) {
    case 'D':
        if (!IsInteger(value)) return std::nullopt;
        layout.MinIntegerDigits = std::max(1, standard.Precision.value_or(1));
        return Lay(shown, layout, separators);
    case 'N':
    case 'F':
        layout.Grouping = standard.Letter == 'N';
        layout.MinDecimals = layout.MaxDecimals = standard.Precision.value_or(2);
        return Lay(shown, layout, separators);
    case 'X':
        if (!IsInteger(value)) return std::nullopt;
        return HexText(value, standard.LowerCase, standard.Precision.value_or(1));
    default:
        return std::nullopt;
    }
}

} // namespace

const NumberSeparators& NumberSeparators::Device() {
    return DeviceSeparators();
}

void NumberSeparators::SetDevice(NumberSeparators separators) {
    DeviceSeparators() = std::move(separators);
}

std::string FormatArg::ToText(std::string_view format, const NumberSeparators& separators) const {
    // Has to come first: what to_chars writes for NaN and infinities has no exponent for
    // FromScientific to split at.
    if (const auto text = TextOfNonNumber(value)) return *text;
    if (format.empty()) return DefaultText(value, separators);
    const Decimal shown = ToDecimal(value, std::holds_alternative<float>(value) ? floatShownDigits : doubleShownDigits);
    if (const auto standard = ParseStandard(format)) {
        const auto text = StandardText(*standard, value, shown, separators);
        return text ? *text : DefaultText(value, separators);
    }
    return Lay(shown, ParsePattern(format), separators);
}

std::string FormatWith(const NumberSeparators& separators, std::string_view format, std::span<const FormatArg> args) {
    std::string out;
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            out += c;
            i += 2;
            continue;
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        // The item ends at the first '}', so its format string cannot contain one.
        const size_t close = format.find('}', i);
        if (close == std::string_view::npos) {
            out += format.substr(i);
            break;
        }
        const std::string_view item = format.substr(i + 1, close - i - 1);
        const std::string_view whole = format.substr(i, close - i + 1);
        i = close + 1;

        // The colon is found first so that a comma in the pattern, as in "{0:#,##0}", is not taken
        // for a width.
        const size_t colon = item.find(':');
        const std::string_view head = item.substr(0, colon);
        const std::string_view itemFormat = colon == std::string_view::npos ? "" : item.substr(colon + 1);
        const size_t comma = head.find(',');
        const auto index = ParseInt32(head.substr(0, comma));
        // Zero stands for no width; an unreadable width leaves this empty, and the item is then
        // copied unchanged.
        std::optional<int32_t> width = 0;
        if (comma != std::string_view::npos) width = ParseInt32(head.substr(comma + 1));
        if (!index || !width || *index < 0 || size_t(*index) >= args.size()) {
            out += whole;
            continue;
        }
        std::string text = args[size_t(*index)].ToText(itemFormat, separators);
        // Widths count UTF-16 units, not bytes, and longer text is not cut. Positive widths align
        // right, negative left: 2.25 in "{0,6:F1}" gives three spaces and "2.3".
        const int padding = std::abs(*width) - Utf16Length(text);
        if (padding > 0) {
            if (*width > 0) text.insert(0, size_t(padding), ' ');
            if (*width < 0) text.append(size_t(padding), ' ');
        }
        out += text;
    }
    return out;
}

std::string FormatNumber(const FormatArg& value, std::string_view format, const NumberSeparators& separators) {
    return value.ToText(format, separators);
}

} // namespace engine
