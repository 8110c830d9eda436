/*
 * Converts recommendations to and from the text kept in the stored recommend field, and scores
 * them. GetRecommend joins the records' lines and SetRecommend rebuilds the list from them,
 * without types or trials.
 */
#include "job/solution.h"

#include "core/format.h"
#include "job/recom_text.h"

namespace KESL::Q6D {

// Number 7 gives the id "0007"; the name is copied, so it outlasts the type reference.
Solution::Recom::Recom(const Ptr<IItemType>& itemType, const Long& number, const Long& count, const Ptr<Solution>& trial)
    : id(FormatC(16, "%04d", static_cast<int>(number))),
      name(itemType->GetName()),
      quantity(count),
      type(itemType),
      solution(trial)
{
}

Solution::Recom::Recom(const std::string& line)
{
    RecomLine read = ParseRecomLine(line);
    id = std::move(read.id);
    name = std::move(read.name);
    // Type and solution stay empty, so GetVolume gives 0.0 for a record read from text.
    quantity = read.quantity;
}

std::string Solution::Recom::ToText() const { return RecomLineText(id, name, quantity); }

double Solution::Recom::GetVolume() const
{
    return type ? static_cast<double>(quantity * type->GetVolume()) : 0.0;
}

std::string Solution::GetRecommend() const
{
    std::string text;
    for (const Recom& r : recommendations) {
        text += r.ToText();
        text += '\n';
    }
    return text;
}

bool Solution::SetRecommend(const std::string& text)
{
    recommendations.clear();
    for (const std::string& line : SplitPieces(text, '\n')) {
        Recom r(line);
        // Blank separator lines parse as quantity 0 and drop out here too.
        if (r.quantity != 0) recommendations.push_back(std::move(r));
    }
    return true;
}

Long Solution::GetRecommendScore() const
{
    RecomScore score;
    for (const Recom& r : recommendations) score.Add(r.quantity);
    return score.Value();
}

}  // namespace KESL::Q6D
