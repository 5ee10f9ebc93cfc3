/*
 * Turns a parameter's plain value into display text and unit, and reads numbers back from typed
 * text. The value text comes from a chain of rules in which the first match returns, so moving a
 * rule changes what records matching several of them show. The unit functions repeat the kHz,
 * seconds and special-label tests of that chain through shared helpers, which keeps number and
 * unit in step. Nothing is stored between calls.
 */
#include "core/parameters/QRBParameterText.h"

#include "product/tables/LRK0047Params.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace
{
constexpr int unitKindPercent = 1;
constexpr int unitKindHertz = 5;
constexpr int unitKindPanPercent = 7;
constexpr int unitKindMilliseconds = 8;
constexpr int textStyleKiloHertz = 1;
constexpr int textStyleStepDecimals = 7;
constexpr int controlKindOnOff = 1;
constexpr int controlStyleSlider = 10;

// Truncates towards zero, so 2.9 picks label 2 and -0.5 still picks label 0. The negated
// comparison also catches NaN, which would pass a plain "less than 0" test and reach the cast.
const char* labelAt(const std::vector<const char*>& labels, float plain)
{
    const double position = std::trunc(static_cast<double>(plain));
    if (!(position >= 0.0) || position >= static_cast<double>(labels.size()))
        throw std::out_of_range("parameterValueToText: label position is out of range");
    return labels[static_cast<std::size_t>(position)];
}

// When two labels lie within 0.01 of the value, the earlier one in the record wins.
const QRBSpecialLabel* specialLabelFor(const QRBParameterSpec& spec, float plain)
{
    for (const auto& label : spec.specialLabels)
        if (std::abs(plain - label.value) < 0.01f)
            return &label;
    return nullptr;
}

// "%0.<digits>f"; more than nine decimals never helps a float.
juce::String decimalsFormat(int digits) { return "%0." + juce::String(std::clamp(digits, 0, 9)) + "f"; }

bool isKiloHertz(const QRBParameterSpec& spec, float plain)
{
    return spec.textStyle == textStyleKiloHertz && spec.unitKind == unitKindHertz && plain >= 1000.0f;
}

bool isSeconds(const QRBParameterSpec& spec, float plain)
{
    return spec.unitKind == unitKindMilliseconds && plain >= 1000.0f;
}
} // namespace

juce::String formatParameterNumber(const char* format, double value)
{
    if (format == nullptr)
        return {};
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof(buffer), format, value);
    if (n < 0)
        return {};
    // snprintf returns the length the full text would have had, so a longer result is cut to the
    // 63 characters that the buffer holds before its terminating zero.
    return juce::String(juce::CharPointer_UTF8(buffer),
                        juce::CharPointer_UTF8(buffer + std::min<int>(n, sizeof(buffer) - 1)));
}

juce::String parameterValueToText(unsigned index, float x, bool labelOnly, QRBLanguage::Language language,
                                  bool fullFormat)
{
    const auto& spec = LRK0047Params::parameterSpec(index);

    if (!spec.languageValueLabels.empty())
    {
        auto it = spec.languageValueLabels.find(QRBLanguage::toCode(language));
        // A language without its own list falls through to the general labels below.
        if (it != spec.languageValueLabels.end())
            return juce::String::fromUTF8(labelAt(it->second, x));
    }

    if (spec.valueLabels.size() == 1)
    {
        // A lone label on an on/off control names the control rather than a state, so the state is
        // written out unless the caller asks for the label.
        if (spec.controlKind == controlKindOnOff && !labelOnly)
            return x > 0.0f ? "On" : "Off";
        return juce::String::fromUTF8(spec.valueLabels.front());
    }
    if (spec.valueLabels.size() >= 2)
        return juce::String::fromUTF8(labelAt(spec.valueLabels, x));

    // A special label without text does not end the search; the value is then formatted as a
    // number.
    if (auto* label = specialLabelFor(spec, x); label != nullptr && label->text != nullptr && *label->text != 0)
        return juce::String::fromUTF8(label->text);

    // Keeps about three significant digits: 1500 gives "1.50" and 12500 gives "12.5".
    if (isKiloHertz(spec, x))
        return formatParameterNumber(x < 10000.0f ? "%0.2f" : "%0.1f", static_cast<double>(x / 1000.0f));

    if (spec.textStyle == textStyleStepDecimals)
    {
        // The step is taken at minValue, not at x, so the number of decimals stays the same over
        // the whole range. A denominator of 100 gives two decimals.
        const auto step = controlParameterStep(index, spec.minValue, LRK0047Params::stepModeFine);
        const int digits =
            static_cast<int>(std::round(std::max(std::log10(static_cast<float>(step.denominator)), 0.0f)));
        return formatParameterNumber(decimalsFormat(digits).toRawUTF8(), static_cast<double>(x));
    }

    if (spec.finerBelowTen != 0 && (spec.unitKind == unitKindPercent || spec.unitKind == unitKindPanPercent) &&
        std::abs(x) < 10.0f)
    {
        // Zero gets a decimal only in a range that has values on both sides of it; otherwise it
        // goes on to the rules below.
        const bool rangeSpansZero =
            std::max(spec.minValue, spec.maxValue) > 0.0f && std::min(spec.minValue, spec.maxValue) < 0.0f;
        if (x != 0.0f || rangeSpansZero)
            return formatParameterNumber("%0.1f", static_cast<double>(x));
    }

    if (spec.unitKind == unitKindMilliseconds)
    {
        const auto step = controlParameterStep(index, x, LRK0047Params::stepModeFine);
        const float stepSize = static_cast<float>(step.numerator) / static_cast<float>(step.denominator);
        // Rounds up so that a step is never hidden by too few decimals: a step of 1/20 is 0.05,
        // whose negated logarithm of about 1.3 gives two decimals.
        int digits = static_cast<int>(std::ceil(std::max(-std::log10(stepSize), 0.0f)));
        float shown = x;
        if (x >= 1000.0f)
        {
            shown = x / 1000.0f;
            // Dividing by 1000 moves the step three places down, so 1500 with a step of 1 shows as
            // "1.500".
            digits += 3;
        }
        return formatParameterNumber(decimalsFormat(digits).toRawUTF8(), static_cast<double>(shown));
    }

    if (spec.controlStyle == controlStyleSlider && !fullFormat && x == 0.0f)
        return "0";

    if (spec.format == nullptr)
        return {};
    // A leading plus in the format is literal text, skipped for zero and negative values; "+%0.1f"
    // gives "+3.0" for 3 but "-3.0" for -3.
    const char* format = spec.format;
    if (format[0] == '+' && x <= 0.0f)
        ++format;
    return formatParameterNumber(format, static_cast<double>(x));
}

bool parameterHasValueLabel(unsigned index, float x)
{
    const auto* label = specialLabelFor(LRK0047Params::parameterSpec(index), x);
    return label != nullptr && label->text != nullptr && *label->text != 0;
}

juce::String parameterHostUnitText(unsigned index, float x)
{
    const auto& spec = LRK0047Params::parameterSpec(index);
    if (parameterHasValueLabel(index, x))
        return {};
    if (isKiloHertz(spec, x))
        return "kHz";
    if (isSeconds(spec, x))
        return "s";
    return spec.unitText != nullptr ? juce::String::fromUTF8(spec.unitText) : juce::String();
}

juce::String parameterUnitText(unsigned index, float x, bool keepUnit)
{
    const auto& spec = LRK0047Params::parameterSpec(index);
    if (parameterHasValueLabel(index, x))
        return {};
    if (isKiloHertz(spec, x))
        return "kHz";
    if (isSeconds(spec, x))
        return "s";
    // Measures the text the control itself would show, hence fullFormat false: a slider's zero
    // shortened to "0" has one character and keeps its unit.
    if (!keepUnit && spec.controlStyle == controlStyleSlider &&
        parameterValueToText(index, x, true, QRBLanguage::English, false).length() > 1) // counts characters, not bytes
        return {};
    return spec.unitText != nullptr ? juce::String::fromUTF8(spec.unitText) : juce::String();
}

double readLeadingNumber(const juce::String& text)
{
    const auto utf8 = text.trimStart().toStdString();
    const char* first = utf8.data();
    const char* const last = first + utf8.size();
    bool negative = false;
    // The sign is taken off by hand because from_chars accepts no leading plus. The test for a
    // second sign then makes "+-5" read as 0 instead of letting from_chars take the minus.
    if (first != last && (*first == '+' || *first == '-'))
        negative = (*first++ == '-');
    if (first == last || *first == '+' || *first == '-')
        return 0.0;

    double value = 0.0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc::invalid_argument)
        return 0.0;
    // from_chars leaves value untouched on this error, so the result has to be worked out from the
    // matched characters.
    if (error == std::errc::result_out_of_range)
    {
        // Too large or too small for a double: the decimal exponent of the leading significant
        // digit tells which. Counts saturate, so no text can overflow them.
        constexpr long limit = 1L << 40;
        long position = 0; // of the first significant digit, relative to the decimal point
        bool seenPoint = false, seenDigit = false;
        const char* c = first;
        for (; c != end && *c != 'e' && *c != 'E'; ++c)
        {
            if (*c == '.')
                seenPoint = true;
            else if (!seenDigit && *c == '0')
                position -= seenPoint ? 1 : 0;
            else if (!seenDigit)
                seenDigit = true;
            else if (!seenPoint)
                position = std::min(position + 1, limit);
        }
        long exponent = 0;
        if (c != end)
        {
            ++c;
            const bool exponentNegative = (*c == '-');
            if (*c == '+' || *c == '-')
                ++c;
            for (; c != end; ++c)
                exponent = std::min(exponent * 10 + (*c - '0'), limit);
            if (exponentNegative)
                exponent = -exponent;
        }
        value = position + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    // The sign is applied to a zero too, so "-0" gives -0.0, while a text without a number has
    // already returned a plain 0.
    return negative ? -value : value;
}
