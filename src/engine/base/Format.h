#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

/// The characters a number is written with. Texts shown to the player use the device's; JSON, saves
/// and anything stored or sent use Invariant().
struct NumberSeparators {
    std::string Decimal = ".";
    std::string Group = ",";

    static NumberSeparators Invariant() { return {}; }
    /// The device's separators: invariant until the platform layer reports the device's own.
    static const NumberSeparators& Device();
    static void SetDevice(NumberSeparators separators);
};

/// One argument of a composite format. Holds text by view: use it within the call that formats it.
class FormatArg {
public:
    using Value = std::variant<int64_t, uint64_t, float, double, bool, std::string_view>;

    FormatArg(int value) : value(int64_t(value)) {}
    FormatArg(long value) : value(int64_t(value)) {}
    FormatArg(long long value) : value(int64_t(value)) {}
    FormatArg(unsigned value) : value(uint64_t(value)) {}
    FormatArg(unsigned long value) : value(uint64_t(value)) {}
    FormatArg(unsigned long long value) : value(uint64_t(value)) {}
    FormatArg(float value) : value(value) {}
    FormatArg(double value) : value(value) {}
    FormatArg(bool value) : value(value) {}
    FormatArg(std::string_view value) : value(value) {}
    FormatArg(const char* value) : value(std::string_view(value)) {}
    FormatArg(const std::string& value) : value(std::string_view(value)) {}

    /// The argument written with one format item's format string: "" for the default text, a standard
    /// format ("D4", "N1", "F2", "X8") or a custom pattern ("0.00", "00", "#,###,###.##").
    std::string ToText(std::string_view format, const NumberSeparators& separators) const;

private:
    Value value;
};

/// Fills a composite format: "{index[,width][:format]}" items, "{{" and "}}" for braces.
/// - Default text: integers in decimal; floats and doubles in the shortest form that reads back the same
///   value ("0.1", not "0.100000001"), switching to "1E+15" form from 10^15 up and below 10^-4 ("1E-05").
/// - D<n>: integers with at least n digits. N<n>: grouped, n decimals (2 when absent). F<n>: n decimals
///   (2 when absent). X<n>: hexadecimal. A standard format that does not fit the value gives its default text.
/// - Custom patterns: '0' is a digit always written, '#' a digit written only when significant, '.' the
///   decimal separator, ',' between integer digits turns grouping on; text before the first and after the
///   last placeholder is copied ('\' escapes one character, quotes enclose a run). No sections (';').
/// - Rounding takes halves away from zero on the value's 15 significant digits (7 for floats), so that
///   2.675 shows as 2.68 as the player expects. A number that rounds to zero shows no minus sign.
/// - Arguments that no item uses are ignored; an item whose index has no argument is copied unchanged.
std::string FormatWith(const NumberSeparators& separators, std::string_view format, std::span<const FormatArg> args);

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
    return FormatWith(NumberSeparators::Device(), format, std::span<const FormatArg>(list, sizeof...(Args)));
}

/// One value with one format string, as "{0:format}" would write it.
std::string FormatNumber(const FormatArg& value, std::string_view format,
                         const NumberSeparators& separators = NumberSeparators::Device());

} // namespace engine
