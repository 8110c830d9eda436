/*
 * Expands report templates against a section and prints the values its tags ask for. Substitute
 * walks the text from left to right: literal stretches are copied, a plain tag is answered by the
 * section's GetValue, and an if block goes to BlockAt, which finds its end, lets EvalCondition
 * choose and recurses into the chosen branch alone. The shared position then tells the caller
 * where to read on. The Format functions turn a value and the tag's suffix into text.
 */
#include "reports/template.h"

#include <string_view>

#include "core/format.h"
#include "core/method.h"
#include "core/numtext.h"
#include "io/xml.h"
#include "reports/report_base.h"

namespace KESL::Q6D {

namespace {

constexpr std::string_view kOpen = "<%";
constexpr std::string_view kClose = "%>";
constexpr std::string_view kIf = "<%if:";
constexpr std::string_view kElse = "<%else%>";
constexpr std::string_view kFi = "<%fi%>";

// Each block level recurses once; a template file must not be able to
// exhaust the stack.
constexpr int kMaxBlockDepth = 64;

// Format texts and printed values have room for 127 characters.
constexpr std::size_t kTextRoom = 127;
constexpr char kRealDefault[] = "%lf";
constexpr char kTimeDefault[] = "%d/%m/%Y-%H:%M:%S";

bool StartsWith(std::string_view text, std::size_t at, std::string_view part)
{
    return text.compare(at, part.size(), part) == 0;
}

// atoi's reading, but a digit string past the 32-bit range wraps instead of
// being undefined.
Long LeadingInt(const std::string& text) { return static_cast<Long>(DecimalInteger(text.c_str())); }

// What follows the matched name; the section matched it at the tag's start.
std::string SuffixOf(const std::string& tag, const std::string& name)
{
    return tag.size() > name.size() ? tag.substr(name.size()) : std::string();
}

std::string SubstituteAt(ReportBase& section, std::string_view text, int depth);

std::string BlockAt(ReportBase& section, std::string_view text, std::size_t start, std::size_t& position, int depth)
{
    const std::size_t closePos = position;
    const std::size_t bodyStart = closePos + kClose.size();
    std::size_t elsePos = std::string_view::npos;
    std::size_t fiPos = std::string_view::npos;
    int nested = 0;
    // nested counts the inner ifs still open, so their else and fi are passed over and the fi met
    // at zero is this block's own. If several else tags stand at this level, the last one splits
    // the body.
    for (std::size_t i = text.find(kOpen, bodyStart); i != std::string_view::npos; i = text.find(kOpen, i + 1)) {
        if (StartsWith(text, i, kIf)) {
            ++nested;
        } else if (StartsWith(text, i, kFi)) {
            if (nested == 0) {
                fiPos = i;
                break;
            }
            --nested;
        } else if (nested == 0 && StartsWith(text, i, kElse)) {
            elsePos = i;
        }
    }
    if (fiPos == std::string_view::npos) {
        // The opening disappears; its body is read on as ordinary text.
        position = bodyStart;
        return std::string();
    }
    // Set before the depth test, so a block nested too deep is skipped whole and copying resumes
    // behind its fi.
    position = fiPos + kFi.size();
    if (depth >= kMaxBlockDepth) return std::string();

    // start stands on "if:", three characters long. For "<%if:a=b%>" at 0, start is 2 and closePos
    // 8, so 3 characters from 5 on give "a=b".
    const std::string condition(text.substr(start + 3, closePos - start - 3));
    std::string_view branch;
    if (EvalCondition(section, condition))
        branch = text.substr(bodyStart, (elsePos == std::string_view::npos ? fiPos : elsePos) - bodyStart);
    else if (elsePos != std::string_view::npos)
        branch = text.substr(elsePos + kElse.size(), fiPos - elsePos - kElse.size());
    return SubstituteAt(section, branch, depth + 1);
}

std::string SubstituteAt(ReportBase& section, std::string_view text, int depth)
{
    std::size_t p = text.find(kOpen);
    if (p == std::string_view::npos) return std::string(text);

    std::size_t count = 1;
    for (std::size_t i = text.find(kOpen, 1); i != std::string_view::npos; i = text.find(kOpen, i + kOpen.size()))
        ++count;
    const double part = 1.0 / static_cast<double>(count);

    std::string out;
    out.reserve(text.size());
    std::size_t copy = 0;
    while (p != std::string_view::npos) {
        out.append(text, copy, p - copy);
        const std::size_t end = text.find(kClose, p + kOpen.size());
        // An unclosed "<%" ends the text.
        if (end == std::string_view::npos) return out;
        const std::string tag(text.substr(p + kOpen.size(), end - p - kOpen.size()));
        // Opened only once the closing mark is found, so the early return above leaves no
        // procedure open.
        section.ProcStart("Key_" + tag, part);
        if (tag == "fi") {
            copy = end + kClose.size();
        } else if (tag.compare(0, 3, "if:") == 0) {
            copy = end;
            out += BlockAt(section, text, p + kOpen.size(), copy, depth);
        } else {
            // The value goes straight to the output and the search goes on in the template, so tag
            // marks inside a value are not expanded.
            out += section.GetValue(tag);
            copy = end + kClose.size();
        }
        p = text.find(kOpen, copy);
        section.ProcFinish();
    }
    out.append(text, copy);
    return out;
}

// "%" and the conversion text when it is flags, width, precision and one
// floating conversion ([-+ #0]*[0-9]{0,3}(\.[0-9]{0,3})?l?[aAeEfFgG]) and
// fits; anything else could read or write through a missing argument.
std::string RealFormat(std::string_view conversion)
{
    std::size_t i = 0;
    // At most three digits are taken; a fourth is left standing and fails the final test. "8.2f"
    // passes as "%8.2f", while "1234f" and "8.2f mm" give the default.
    auto digits = [&] {
        for (std::size_t n = 0; n < 3 && i < conversion.size() && conversion[i] >= '0' && conversion[i] <= '9'; ++n) ++i;
    };
    while (i < conversion.size() && std::string_view("-+ #0").find(conversion[i]) != std::string_view::npos) ++i;
    digits();
    if (i < conversion.size() && conversion[i] == '.') {
        ++i;
        digits();
    }
    if (i < conversion.size() && conversion[i] == 'l') ++i;
    // The conversion letter must be the last character, which refuses trailing text and an empty
    // conversion. The length test is still needed because flags may repeat without limit.
    const bool ok = i + 1 == conversion.size() && std::string_view("aAeEfFgG").find(conversion[i]) != std::string_view::npos;
    if (!ok || conversion.size() + 1 > kTextRoom) return kRealDefault;
    return "%" + std::string(conversion);
}

// A value that does not fit is no text at all, as for times: a cut number
// would read as another number.
std::string PrintReal(const std::string& format, double value)
{
    // The limit passed is above kTextRoom so that a text of more than 127 characters can be told
    // from one of exactly 127.
    std::string text = FormatC(kTextRoom + 2, CheckedPrintfFormat(format.c_str(), kRealDefault), value);
    return text.size() > kTextRoom ? std::string() : text;
}

}  // namespace

std::string Substitute(ReportBase& section, const std::string& text) { return SubstituteAt(section, text, 0); }

std::string SubstituteIf(ReportBase& section, const std::string& text, std::size_t start, std::size_t& position)
{
    return BlockAt(section, text, start, position, 0);
}

bool EvalCondition(ReportBase& section, const std::string& condition)
{
    // Operators are one character long; what follows belongs to the right operand. Blanks are not
    // trimmed: "a = b" compares "a " with " b" and is false.
    const std::size_t op = condition.find_first_of("=!<>");
    if (op == std::string::npos) return false;
    auto operand = [&section](std::string text) {
        if (text.size() >= 2 && text.front() == '[' && text.back() == ']')
            return section.GetValue(text.substr(1, text.size() - 2));
        return text;
    };
    const std::string left = operand(condition.substr(0, op));
    const std::string right = operand(condition.substr(op + 1));
    switch (condition[op]) {
    case '=':
        return left == right;
    case '!':
        return left != right;
    case '<':
        return LeadingInt(left) < LeadingInt(right);
    default:
        return LeadingInt(left) > LeadingInt(right);
    }
}

std::string FormatInt(const std::string& tag, const std::string& name, Long value)
{
    const std::string suffix = SuffixOf(tag, name);
    // Whatever follows the h is ignored, and a negative value prints as its 32-bit pattern: -1
    // gives FFFFFFFF.
    if (!suffix.empty() && (suffix[0] == 'h' || suffix[0] == 'H'))
        return FormatC(16, "%X", static_cast<unsigned>(value));
    // For tag "q+5" with name "q" the suffix is "+5" and n is 5, so 4 prints as "9". A lone
    // operator or an operand of 0 leaves the value as it is, which also keeps zero out of the
    // division.
    const Long n = suffix.size() >= 2 ? LeadingInt(suffix.substr(1)) : 0;
    // 32-bit wrap-around, and no trap for the lowest value over -1.
    const ULong a = static_cast<ULong>(value), b = static_cast<ULong>(n);
    if (n != 0) {
        switch (suffix[0]) {
        case '+':
            value = static_cast<Long>(a + b);
            break;
        case '-':
            value = static_cast<Long>(a - b);
            break;
        case '*':
            value = static_cast<Long>(a * b);
            break;
        case '/':
            value = n == -1 ? static_cast<Long>(0u - a) : value / n;
            break;
        case '%':
            value = n == -1 ? 0 : value % n;
            break;
        default:
            break;
        }
    }
    return FormatC(16, "%d", value);
}

std::string FormatDouble(const std::string& tag, const std::string& name, double value)
{
    const std::string suffix = SuffixOf(tag, name);
    if (suffix.size() < 2) return PrintReal(kRealDefault, value);
    if (suffix[0] == ':') return PrintReal(RealFormat(std::string_view(suffix).substr(1)), value);

    const std::size_t colon = suffix.find(':', 1);
    // For the suffix "*2.5:.1f" colon is 4, so the three characters "2.5" give n and ".1f" the
    // format: 4 prints as "10.0". Without a colon the whole rest is the operand.
    const double n = ParseReal(std::string_view(suffix).substr(1, colon == std::string::npos ? colon : colon - 1));
    const std::string format =
        colon == std::string::npos ? std::string(kRealDefault) : RealFormat(std::string_view(suffix).substr(colon + 1));
    switch (suffix[0]) {
    case '*':
        // A zero factor, like a zero divisor below, leaves the value unchanged.
        if (n != 0) value *= n;
        break;
    case '/':
        if (n != 0) value /= n;
        break;
    case '+':
        value += n;
        break;
    case '-':
        value -= n;
        break;
    default:
        break;
    }
    return PrintReal(format, value);
}

std::string FormatTime(const std::string& tag, const std::string& name, DateTime value)
{
    std::string format = SuffixOf(tag, name);
    if (format.empty())
        format = kTimeDefault;
    else if (format[0] == ':')
        format.erase(0, 1);
    // Measured after the colon is gone, so the format itself may take all 127 characters.
    if (format.size() > kTextRoom) format = kTimeDefault;
    // Unknown conversions give way to the default inside TimeToText.
    return TimeToText(value, format.c_str(), kTimeDefault);
}

}  // namespace KESL::Q6D
