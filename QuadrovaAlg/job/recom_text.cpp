/*
 * Turns recommendation records into tab-separated lines and back, and condenses a list of signed
 * quantities into one score. Writing cleans both text fields first, so the tabs that reading
 * splits on are the ones put between fields. Parsed numbers and scores are worked out in 64 bits
 * and clamped to Long as the last step.
 */
#include "job/recom_text.h"

#include <limits>

namespace KESL::Q6D {

namespace {

constexpr std::size_t kMaxField = 255;

// A tab left in a name would push the quantity into a later piece, and a line feed would end the
// record early.
std::string LineField(const std::string& text)
{
    std::string field = text.substr(0, kMaxField);
    for (char& c : field)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return field;
}

Long Clamp32(long long value)
{
    if (value > std::numeric_limits<Long>::max()) return std::numeric_limits<Long>::max();
    if (value < std::numeric_limits<Long>::min()) return std::numeric_limits<Long>::min();
    return static_cast<Long>(value);
}

bool IsCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

std::string RecomLineText(const std::string& id, const std::string& name, Long quantity)
{
    std::string line = LineField(id);
    line += '\t';
    line += LineField(name);
    line += '\t';
    if (quantity >= 1) line += '+';
    line += std::to_string(quantity);
    line += '\n';
    return line;
}

std::vector<std::string> SplitPieces(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

Long RecomQuantityOf(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && IsCSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // One past the limit is enough to know the answer saturates.
    constexpr long long kStop = static_cast<long long>(std::numeric_limits<Long>::max()) + 2;
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping after each digit keeps the next multiplication by ten well inside 64 bits; the
        // negated cap still lies below the smallest Long, so both signs saturate.
        if (value > kStop) value = kStop;
    }
    return Clamp32(negative ? -value : value);
}

RecomLine ParseRecomLine(const std::string& line)
{
    RecomLine record;
    const std::vector<std::string> pieces = SplitPieces(line, '\t');
    if (pieces.size() < 2) return record;
    const bool withId = pieces.size() >= 3;
    // "Box TAB 5" has two pieces, so the second is the quantity and the id stays empty. A trailing
    // line feed needs no trimming, since the number ends at it.
    const Long quantity = RecomQuantityOf(withId ? pieces[2] : pieces[1]);
    if (quantity == 0) return record;
    record.quantity = quantity;
    if (withId) {
        record.id = pieces[0];
        record.name = pieces[1];
    } else {
        record.name = pieces[0];
    }
    return record;
}

void RecomScore::Add(Long quantity)
{
    if (quantity == 0) return;
    // Adding one sign only means sum_ cannot return to zero and lose the sign already chosen.
    if (sum_ != 0 && (quantity > 0) != (sum_ > 0)) return;
    sum_ += quantity;
    ++count_;
}

// Quantities 3 and 4 give 7 / 2 = 3, while -3 and -4 give -7. A positive sum_ implies count_ is at
// least 1, so the division is defined.
Long RecomScore::Value() const { return Clamp32(sum_ > 0 ? sum_ / count_ : sum_); }

}  // namespace KESL::Q6D
