#pragma once
// The one-line text form of a recommendation and the score of a list of
// them, as a calculation stores and rates its recommendations. Lines are
// "id TAB name TAB quantity LF", a positive quantity with its plus sign.
#include <string>
#include <vector>

#include "core/types.h"

namespace KESL::Q6D {

// The line of one record: id and name cut to 255 characters, their TAB, CR
// and LF made blanks.
std::string RecomLineText(const std::string& id, const std::string& name, Long quantity);

struct RecomLine {
    std::string id;
    std::string name;
    Long quantity = 0;
};

// Reads a line as RecomLineText writes it; also "name TAB quantity" (no id).
// A line without a quantity reads as quantity 0 with empty id and name.
RecomLine ParseRecomLine(const std::string& line);

// The pieces between the separators, empty ones and the one after the last
// separator included.
std::vector<std::string> SplitPieces(const std::string& text, char separator);

// Leading white space, an optional sign, decimal digits up to the first
// other character; 0 without digits. Stored texts come from outside, so a
// count beyond 32 bits stops at the nearest limit instead of overflowing.
Long RecomQuantityOf(const std::string& text);

// Adds a quantity to the running score: the first non-zero quantity sets the
// sign, later ones of the other sign are passed over.
class RecomScore {
public:
    void Add(Long quantity);
    // The mean of the positive quantities taken (rounded toward zero), or
    // the total of the negative ones; 0 for none. Kept within 32 bits.
    Long Value() const;

private:
    long long sum_ = 0;
    long long count_ = 0;
};

}  // namespace KESL::Q6D
