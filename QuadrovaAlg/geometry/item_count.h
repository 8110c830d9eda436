#pragma once
// What an item consists of, as (item, count) pairs in insertion order. Items
// are told apart by identity (the same object), never by equal contents.
#include <cstdint>
#include <list>
#include <utility>

#include "core/count.h"
#include "core/root.h"
#include "core/types.h"

namespace KESL::Q6D {

class IItem;

template <class I>
class tItemCountList : public std::list<std::pair<Ptr<I>, ULong>> {
public:
    using Entry = std::pair<Ptr<I>, ULong>;

    // Adds count to the entry of the same item, else appends (item, count).
    static void Add(tItemCountList& list, const Ptr<I>& item, const ULong& count)
    {
        for (Entry& e : list)
            if (e.first == item) {
                e.second = AddCount(e.second, count);
                return;
            }
        list.emplace_back(item, count);
    }

    // Adds every entry of other, its count times factor, in other's order.
    // A negative factor is no count: it takes counts away in plain 32-bit
    // arithmetic.
    static void AddScaled(tItemCountList& list, const tItemCountList& other, const Long& factor)
    {
        if (&list == &other) {
            const tItemCountList copy(other);
            AddScaled(list, copy, factor);
            return;
        }
        for (const Entry& e : other) {
            if (factor >= 0) {
                Add(list, e.first, ScaleCount(e.second, static_cast<ULong>(factor)));
                continue;
            }
            const ULong n = static_cast<ULong>(static_cast<std::int64_t>(e.second) * factor);
            auto it = list.begin();
            while (it != list.end() && it->first != e.first) ++it;
            if (it == list.end())
                list.emplace_back(e.first, n);
            else
                it->second += n;
        }
    }
};

using ItemCountList = tItemCountList<IItem>;

}  // namespace KESL::Q6D
