#include "managers/block_combiner_m.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "model/item_rules.h"
#include "placement/block_multi.h"
#include "placement/block_uni.h"

namespace KESL::Q6D {

namespace {

// Merged and compared entries between two repeats of the progress figure
// in a merge.
constexpr std::uint64_t kMergeBeat = 256;

bool SameObject(IItem* a, IItem* b) { return a && b && a->Self() == b->Self(); }

const Block3dUni* Uniform(const IItem* item)
{
    const IBlock* block = item ? item->AsBlock() : nullptr;
    return block ? block->AsUniform() : nullptr;
}

// The side of the item that faces up or down under code c.
UShort TopFace(UShort c)
{
    return static_cast<UShort>(2 * Crank3d::ItemAxisAlong(c, 2) + (Crank3d::SenseAlong(c, 2) > 0 ? 1 : 0));
}
UShort BottomFace(UShort c) { return static_cast<UShort>(TopFace(c) ^ 1u); }

// Two footprint sides differ by at most w; measured wide, so that the
// largest tolerance admits any side.
bool WithinWarp(ULong a, ULong b, ULong w)
{
    return std::uint64_t{a} <= std::uint64_t{b} + w && std::uint64_t{b} <= std::uint64_t{a} + w;
}

// The two sides of each face across the three item axes, shorter first.
struct Faces {
    ULong side[3][2];

    explicit Faces(const ULong size[3])
    {
        for (unsigned v = 0; v < 3; ++v) {
            const ULong p = size[(v + 1) % 3], q = size[(v + 2) % 3];
            side[v][0] = std::min(p, q);
            side[v][1] = std::max(p, q);
        }
    }

    // Some face of each has the same two sides. Without a warp two parts
    // are joined only across such faces, so a pair without one builds
    // nothing.
    bool ShareOne(const Faces& other) const
    {
        for (unsigned v = 0; v < 3; ++v)
            for (unsigned w = 0; w < 3; ++w)
                if (side[v][0] == other.side[w][0] && side[v][1] == other.side[w][1]) return true;
        return false;
    }
};

}  // namespace

struct BlockCombinerM::Partner {
    Ptr<IItem3d> item;  // null for an entry that is not a 3-D item
    const Root* self = nullptr;
    ULong size[3] = {0, 0, 0};
    double mass = 0.0;
    ULong units = 0;
    Faces faces;
    const Block3dUni* uni = nullptr;
    // The symmetry, once the pairing first asks: a range lives inside one
    // query's run, where SymmetryOf answers the same every time.
    mutable bool symmetry_known = false;
    mutable Symmetry symmetry{};

    explicit Partner(IItem* entry) : item(entry ? entry->As3d() : nullptr), faces(size)
    {
        if (!item) return;
        self = item->Self();
        for (UShort v = 0; v < 3; ++v) size[v] = item->GetSize(v);
        mass = item->GetMass();
        units = item->GetUnitCount();
        faces = Faces(size);
        uni = Uniform(item.get());
    }
};

std::vector<BlockCombinerM::Partner> BlockCombinerM::Partners(Position first, Position last)
{
    std::vector<Partner> partners;
    for (; first != last; ++first) partners.emplace_back(first->get());
    return partners;
}

BlockCombinerM::Symmetry BlockCombinerM::SymmetryOf(const IItem3d& item, const PackAlgPtr& cq)
{
    const auto [known, added] = symmetries_.known.try_emplace(static_cast<const Root&>(item).Serial());
    if (added)
        for (UShort a = 0; a < 3; ++a) known->second.axis[a] = IsAxisSymmetric(item, a, cq);
    return known->second;
}

bool BlockCombinerM::FitsSizeLimits(ULong a, ULong b, ULong c) const
{
    const ULong small = std::min({a, b, c}), large = std::max({a, b, c});
    const ULong middle = std::max(std::min(a, b), std::min(std::max(a, b), c));
    return (max_size_ == 0 || large <= max_size_) && (max_middle_size_ == 0 || middle <= max_middle_size_) &&
           (min_size_ == 0 || small >= min_size_);
}

IItem3d* BlockCombinerM::PartAtFace(IItem3d* x, UShort face)
{
    const IBlock* block = x ? x->AsBlock() : nullptr;
    if (!block) return x;
    if (const Block3dUni* uni = block->AsUniform()) {
        const unsigned axis = face / 2u;
        if (uni->GetAmount(static_cast<UShort>((axis + 1) % 3)) == 1 &&
            uni->GetAmount(static_cast<UShort>((axis + 2) % 3)) == 1)
            return PartAtFace(uni->GetItem().get(), face);
        return x;
    }
    if (const Block3dMulti* multi = block->AsTwoPart()) {
        // The block's stacking ends are the outer sides of its parts: part 1
        // lies at the near end, part 2 at the far end. A part's axis along
        // the stacking axis is the one its code stands vertical.
        if (face > 1) return x;
        const UShort code = face == 0 ? multi->GetCrank1() : multi->GetCrank2();
        IItem3d* part = face == 0 ? multi->GetItem1().get() : multi->GetItem2().get();
        return PartAtFace(part, face == 0 ? BottomFace(code) : TopFace(code));
    }
    return x;
}

bool BlockCombinerM::SameItemAcrossJoint(IItem3d* a, UShort codeA, IItem3d* b, UShort codeB)
{
    IItem3d* p = PartAtFace(a, TopFace(codeA));
    IItem3d* q = PartAtFace(b, BottomFace(codeB));
    if (!p || !q) return false;
    if (SameObject(p, q)) return true;
    if (const Block3dUni* uni = Uniform(p); uni && SameObject(uni->GetItem().get(), q)) return true;
    const Block3dUni* uni = Uniform(q);
    return uni && SameObject(uni->GetItem().get(), p);
}

ULong BlockCombinerM::MergeBlocks(ItemList::Entries& r, EquivalenceIndex& index, const ItemList::Entries& x,
                                  double from, double end)
{
    return Merge(r, index, x, from, end, nullptr);
}

ULong BlockCombinerM::MergeAndPrune(ItemList::Entries& r, EquivalenceIndex& index, ItemList::Entries& x, double from,
                                    double end)
{
    std::vector<ItemList::Entries::const_iterator> outdone;
    const ULong count = Merge(r, index, x, from, end, &outdone);
    for (const auto& p : outdone) x.erase(p);
    return count;
}

EquivalenceIndex::Position BlockCombinerM::Standing(const EquivalenceIndex& index, const IItem& block,
                                                    const PackAlgPtr& cq, EquivalenceIndex::Position none,
                                                    EquivalenceIndex::Cover& how, std::uint64_t* compared) const
{
    if (StoreBoundOnly()) return index.FindCover(block, cq, none, how, compared);
    how = EquivalenceIndex::Cover::kSame;
    return index.Find(block, cq, none, compared);
}

ULong BlockCombinerM::Merge(ItemList::Entries& r, EquivalenceIndex& index, const ItemList::Entries& x, double from,
                            double end, std::vector<ItemList::Entries::const_iterator>* outdone)
{
    if (x.empty()) return 0;
    const double step = (end - from) / static_cast<double>(x.size());
    double progress = from;
    const PackAlgPtr cq = QueryAlg();
    // Appended only after the walk: the search sees what r held before.
    ItemList::Entries added;
    ULong count = 0;
    std::uint64_t work = 0, beat = kMergeBeat;
    for (auto at = x.cbegin(); at != x.cend(); ++at) {
        const Ptr<IItem>& e = *at;
        CheckDeadline();
        progress += step;
        if (++work >= beat) {
            beat = work + kMergeBeat;
            ReportRunBudget();
            Progress(progress);
        }
        const IBlock* block = e ? e->AsBlock() : nullptr;
        if (!block || !block->AsBlock3d()) {
            added.push_back(e);
            continue;
        }
        EquivalenceIndex::Cover how;
        const auto same = Standing(index, *e, cq, r.end(), how, &work);
        if (same == r.end()) {
            added.push_back(e);
            ++count;
        } else if (how == EquivalenceIndex::Cover::kBlock ||
                   (how == EquivalenceIndex::Cover::kSame && e->GetLeafCount() < (*same)->GetLeafCount())) {
            *same = e;
        } else if (how == EquivalenceIndex::Cover::kEntry && outdone) {
            outdone->push_back(at);
        }
    }
    if (!added.empty()) {
        // The spliced nodes keep their iterators, now into r.
        auto joined = added.begin();
        r.splice(r.end(), added);
        for (; joined != r.end(); ++joined) index.Add(joined);
    }
    return count;
}

Ptr<ItemList> BlockCombinerM::CombineItem(const Ptr<IItem>& item, Position first, Position last, ULong count)
{
    const std::vector<Partner> partners = Partners(first, last);
    return CombineWith(item, partners.data(), partners.data() + partners.size(), count);
}

Ptr<ItemList> BlockCombinerM::CombineWith(const Ptr<IItem>& item, const Partner* first, const Partner* last,
                                          ULong count)
{
    // A run opened with a count of 0 is measured by the base as one of one
    // entry; its progress parts are whole.
    Run run(*this, count);
    if (run.Opened()) ForgetSymmetries();
    Ptr<ItemList> result(new ItemList);
    if (max_units_ == 1) return result;
    const Ptr<IItem3d> a(item ? item->As3d() : nullptr);
    if (!a) return result;

    const PackAlgPtr cq = QueryAlg();
    const ShapeMemoScope memo(cq.get());
    const double part = count != 0 ? 1.0 / count : 1.0;
    const Symmetry symA = SymmetryOf(*a, cq);
    const ULong sizeA[3] = {a->GetSize(0), a->GetSize(1), a->GetSize(2)};
    const ULong unitsA = a->GetUnitCount();
    const double massA = a->GetMass();
    const Block3dUni* uniA = Uniform(a.get());
    const Faces facesA(sizeA);
    const Root* selfA = a->Self();
    // The blocks of one B, and the result, each searched through an index.
    ItemList::Entries found;
    EquivalenceIndex foundIndex, resultIndex;

    // A partner that builds nothing opens no procedure of its own: the
    // figure its procedure would have left is reported before the next one
    // opens, or where the walk stops.
    ULong done = 0;
    bool behind = false;
    const auto catchUp = [&](ULong n) {
        if (behind) Progress(part * n);
        behind = false;
    };
    for (const Partner* p = first; p != last; ++p, ++done) {
        CountPairs();
        IItem3d* b = p->item.get();
        const double mass = b ? massA + p->mass : 0.0;
        if (!b || selfA == p->self || (max_units_ != 0 && AddCount(unitsA, p->units) > max_units_) ||
            (max_mass_ > 0.0 && mass > max_mass_) || (min_mass_ > 0.0 && mass < min_mass_)) {
            behind = true;
            continue;
        }
        // Most pairs of a large pool have no face in common; without a warp
        // two parts are joined only across such faces.
        if (max_multi_warp == 0 && !facesA.ShareOne(p->faces)) {
            behind = true;
            if (!run.LimitsHold(static_cast<ULong>(result->size()))) {
                catchUp(done + 1);
                break;
            }
            continue;
        }

        catchUp(done);
        ProcStart("Q6D_CombineItemM_iter", part);
        if (!p->symmetry_known) {
            p->symmetry = SymmetryOf(*b, cq);
            p->symmetry_known = true;
        }
        const Symmetry symB = p->symmetry;
        const ULong* sizeB = p->size;
        const Block3dUni* uniB = p->uni;
        // Blocks of one element: standing on sides of equal length gives
        // the same block as a uniform one would.
        const IItem3d* element = uniA && uniB && SameObject(uniA->GetItem().get(), uniB->GetItem().get())
                                     ? uniA->GetItem().get()
                                     : nullptr;
        bool enough = false;
        for (UShort i = 0; i < 6 && !enough; ++i) {
            const unsigned vi = i % 3u;
            if (i >= 3 && symA.axis[vi]) continue;
            const UShort codeA = ComposeCrank(i, 0);
            const ULong axA = sizeA[ItemAxisAlong(codeA, 0)], ayA = sizeA[ItemAxisAlong(codeA, 1)];
            for (UShort j = 0; j < 6 && !enough; ++j) {
                const unsigned vj = j % 3u;
                if (element && element->GetSize(static_cast<UShort>(vi)) == element->GetSize(static_cast<UShort>(vj)))
                    continue;
                if (j >= 3 && symB.axis[vj]) continue;
                const ULong h = sizeA[vi] + sizeB[vj];
                if (!FitsSizeLimits(h, sizeA[(vi + 1) % 3], sizeA[(vi + 2) % 3]) ||
                    !FitsSizeLimits(h, sizeB[(vj + 1) % 3], sizeB[(vj + 2) % 3]))
                    continue;
                const UShort turns = symA.Across(vi) || symB.Across(vj) ? 2 : 4;
                for (UShort r = 0; r < turns; ++r) {
                    const UShort codeB = ComposeCrank(j, r);
                    if (!WithinWarp(axA, sizeB[ItemAxisAlong(codeB, 0)], max_multi_warp) ||
                        !WithinWarp(ayA, sizeB[ItemAxisAlong(codeB, 1)], max_multi_warp) ||
                        SameItemAcrossJoint(a.get(), codeA, b, codeB))
                        continue;
                    const Ptr<IItem> block(new Block3dM(a, codeA, p->item, codeB));
                    CountEnumeration();
                    if (EnumerationEnded()) {
                        enough = true;
                        break;
                    }
                    if (block->GetQuantity() == 0 || !MatchDirRestrict(*block, cq)) continue;
                    EquivalenceIndex::Cover how;
                    const auto same = Standing(foundIndex, *block, cq, found.end(), how);
                    if (same == found.end()) {
                        found.push_back(block);
                        foundIndex.Add(std::prev(found.end()));
                    } else if (how == EquivalenceIndex::Cover::kBlock) {
                        *same = block;
                    }
                }
            }
        }
        MergeBlocks(*result, resultIndex, found, 0.0, 0.0);
        found.clear();
        foundIndex.Clear();
        if (!run.LimitsHold(static_cast<ULong>(result->size()))) {
            ProcFinish();
            break;
        }
        ReportRunBudget();
        Progress(1.0);
        ProcFinish();
    }
    Progress(1.0);
    return result;
}

Ptr<ItemList> BlockCombinerM::CombineOnePass(const Ptr<ItemList>& list)
{
    Ptr<ItemList> result(new ItemList);
    EquivalenceIndex index;
    const ULong m = static_cast<ULong>(list->size());
    const std::vector<Partner> partners = Partners(list->cbegin(), list->cend());
    ULong k = 0;
    for (auto a = list->cbegin(); a != list->cend(); ++a, ++k) {
        // The pairing has the first half of the item's share, the merge into
        // the growing result, often the longer one, the second.
        ProcStart("Q6D_CombineItemMI", 0.5 / m);
        MessageF("BlockCombinerM", "COMB-M-ITER: Start iteration %d, sz=%d (time = %d)", static_cast<int>(k),
                 static_cast<int>(m - k), static_cast<int>(RunSeconds()));
        const Ptr<ItemList> blocks = CombineWith(*a, partners.data() + k + 1, partners.data() + m, m - k);
        ProcFinish();
        MergeBlocks(*result, index, *blocks, (k + 0.5) / m, static_cast<double>(k + 1) / m);
        MessageF("BlockCombinerM", "COMB-M-ITER: Finish iteration %d, sz=%d (time = %d)", static_cast<int>(k),
                 static_cast<int>(result->size()), static_cast<int>(RunSeconds()));
        Progress(static_cast<double>(k + 1) / m);
        if (!TestRunLimits(static_cast<ULong>(result->size()))) break;
    }
    return result;
}

Ptr<ItemList> BlockCombinerM::CombineTwoLists(const Ptr<ItemList>& first, const Ptr<ItemList>& second)
{
    Ptr<ItemList> result(new ItemList);
    if (max_units_ == 1 || first->empty() || second->empty()) return result;
    const ULong n1 = static_cast<ULong>(first->size()), n2 = static_cast<ULong>(second->size());
    EquivalenceIndex index;
    const std::vector<Partner> partners = Partners(second->cbegin(), second->cend());
    ULong k = 0;
    for (const Ptr<IItem>& a : *first) {
        // As in one pass: the pairing, then the merge, half the share each.
        ProcStart("Q6D_CombineItemM2", 0.5 / n1);
        MessageF("BlockCombinerM", "COMB-M: Start iteration %d, sz1=%d, sz2=%d (time = %d)", static_cast<int>(k),
                 static_cast<int>(n1), static_cast<int>(n2), static_cast<int>(RunSeconds()));
        const Ptr<ItemList> blocks = CombineWith(a, partners.data(), partners.data() + partners.size(), n2);
        ProcFinish();
        MergeBlocks(*result, index, *blocks, (k + 0.5) / n1, static_cast<double>(k + 1) / n1);
        MessageF("BlockCombinerM", "COMB-M: Finish iteration %d, res size=%d  (time = %d)", static_cast<int>(k),
                 static_cast<int>(result->size()), static_cast<int>(RunSeconds()));
        Progress(static_cast<double>(++k) / n1);
        if (!TestRunLimits(static_cast<ULong>(result->size()))) break;
    }
    MessageF("Q6D_CombineItemListM2_f", "COMB-M: Finish 2-list-multi-combine. Start-size=(%d and %d), Result-size=%d.",
             static_cast<int>(n1), static_cast<int>(n2), static_cast<int>(result->size()));
    return result;
}

Ptr<ItemList> BlockCombinerM::CombineList(const Ptr<ItemList>& list)
{
    const ULong size = static_cast<ULong>(list->size());
    MessageF("BlockCombinerM", "COMB-M: start multi-combine items - %d.", static_cast<int>(size));
    Run run(*this, size);
    if (run.Opened()) ForgetSymmetries();
    Ptr<ItemList> result(new ItemList);
    if (max_units_ == 1) return result;
    const ShapeMemoScope memo(QueryAlg().get());

    Ptr<ItemList> work(new ItemList);
    work->assign(list->cbegin(), list->cend());
    // Every item and block seen so far: the later blocks are paired with it.
    Ptr<ItemList> pool(new ItemList);
    EquivalenceIndex index;
    ULong i = 0;
    double g = 1.0;
    while (!work->empty() && i < max_multi_iter) {
        ++i;
        g /= 2;
        MessageF("BlockCombinerM", "COMB-M: Start iteration %d, sz1=%d (time = %d)", static_cast<int>(i),
                 static_cast<int>(work->size()), static_cast<int>(RunSeconds()));
        pool->insert(pool->end(), work->cbegin(), work->cend());

        // The two passes and the two merges after them share the
        // iteration's half alike: each can be the long one.
        ProcStart("Q6D_CombineItemM_1", g / 4);
        MessageF("BlockCombinerM", "COMB-M: Start FIRST PART of iteration %d, sz=%d (time = %d)", static_cast<int>(i),
                 static_cast<int>(work->size()), static_cast<int>(RunSeconds()));
        work = BlockCombinerM::CombineOnePass(work);
        MessageF("BlockCombinerM", "COMB-M: Finish FIRST PART of iteration %d, sz=%d (time = %d)",
                 static_cast<int>(i), static_cast<int>(work->size()), static_cast<int>(RunSeconds()));
        ProcFinish();
        if (work->empty()) break;

        MergeAndPrune(*result, index, *work, 1 - 1.75 * g, 1 - 1.5 * g);
        Progress(1 - 1.5 * g);
        if (!run.LimitsHold(static_cast<ULong>(result->size()))) break;

        ProcStart("Q6D_CombineItemM_2", g / 4);
        MessageF("BlockCombinerM", "COMB-M: Start SECOND PART of iteration %d, sz1=%d, sz2=%d (time = %d)",
                 static_cast<int>(i), static_cast<int>(pool->size()), static_cast<int>(work->size()),
                 static_cast<int>(RunSeconds()));
        const Ptr<ItemList> cross = BlockCombinerM::CombineTwoLists(pool, work);
        MessageF("BlockCombinerM", "COMB-M: Finish SCOND PART of iteration %d, sz=%d (time = %d)",
                 static_cast<int>(i), static_cast<int>(cross->size()), static_cast<int>(RunSeconds()));
        ProcFinish();

        MergeAndPrune(*result, index, *cross, 1 - 1.25 * g, 1 - g);
        pool->splice(pool->end(), *cross);
        Progress(1 - g);
        MessageF("Q6D_CombineItemListUM_i", "COMB-M: Finish %d iteration of multi-combine. Result-size=%d.",
                 static_cast<int>(i), static_cast<int>(result->size()));
        if (!run.LimitsHold(static_cast<ULong>(result->size()))) {
            // Only here the pool, input items included, joins the result.
            MergeBlocks(*result, index, *pool, 1 - g, 1 - g);
            break;
        }
    }
    Progress(1.0);
    MessageF("Q6D_CombineItemListM_f", "COMB-M: Finish multi-combine. Start-size=%d, Result-size=%d.",
             static_cast<int>(size), static_cast<int>(result->size()));
    run.Close(static_cast<ULong>(result->size()));
    return result;
}

Root* BlockCombinerM::Clone(CopyMap* map, Root* target) const
{
    return CloneCombiner(*this, map, target, [this](BlockCombinerM& copy) {
        copy.max_multi_iter = max_multi_iter;
        copy.max_multi_warp = max_multi_warp;
    });
}

}  // namespace KESL::Q6D
