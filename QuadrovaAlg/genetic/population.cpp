/*
 * Copies, compares, saves and loads an ordered list of genomes. The distance methods build on one
 * another: MaxNearestDistance asks the other population for the nearest distance of each genome
 * here. The same entries are also seen as a table whose columns 0 and 1 are quality and count and
 * whose genes start at column 2, which is why 2 is added or subtracted in several places. The
 * width of that table and of the text header comes from the first entry alone.
 */
#include "genetic/population.h"

#include <cmath>
#include <istream>
#include <iterator>
#include <ostream>

#include "core/numtext.h"

namespace KESL::GEN {

namespace {

ULong FirstGenes(const std::list<GenomPtr>& list)
{
    return list.empty() || !list.front() ? 0 : list.front()->Size();
}

// Both factors are 64 bits wide so that the product of two 32-bit counts cannot wrap. With 1000
// rows, 4194 columns still fit (4194000 of 4194304) and 4195 do not.
bool Fits(std::uint64_t rows, std::uint64_t cols) { return rows * cols <= Population::kMaxValues; }

}  // namespace

Root* Population::Clone(CopyMap* map, Root* target) const
{
    CloneTarget<Population> copy(*this, map, target);
    // Taken first: a population cloned into itself copies its own genomes.
    const std::list<GenomPtr> from(*this);
    copy->clear();
    for (const GenomPtr& g : from) {
        GenomPtr twin;
        if (g) twin = dynamic_cast<Genom*>(g->Clone());
        copy->push_back(twin);
    }
    return copy.Record();
}

bool Population::Contains(const GenomPtr& genom) const
{
    for (const GenomPtr& g : *this)
        if (g && g->Equals(genom)) return true;
    return false;
}

double Population::NearestDistance(const GenomPtr& genom) const
{
    double nearest = -1.0;
    for (const GenomPtr& g : *this) {
        if (!g) continue;
        const double d = g->Distance(genom);
        if (nearest < 0.0 || d < nearest) nearest = d;
    }
    return nearest;
}

// Not symmetric: with single genes 0 and 10 here and 1 in other, the nearest distances are 1 and 9
// and the result is 9, but the other way round it is 1.
double Population::MaxNearestDistance(const Ptr<Population>& other) const
{
    double largest = 0.0;
    if (!other) return largest;
    for (const GenomPtr& g : *this) {
        if (!g) continue;
        const double d = other->NearestDistance(g);
        if (d > largest) largest = d;
    }
    return largest;
}

KESL::GEN::DistanceStats Population::DistanceStats() const
{
    KESL::GEN::DistanceStats stats;
    double min = -1.0, sum = 0.0, max = 0.0;
    std::uint64_t pairs = 0;
    for (auto a = begin(); a != end(); ++a) {
        for (auto b = a; b != end(); ++b) {
            // b starts at a, so each pair of entries is met once; the get() comparison leaves out
            // one genome listed twice, whose distance 0 would pull min and ave down.
            if (!*a || !*b || a == b || a->get() == b->get()) continue;
            const double d = (*a)->Distance(*b);
            ++pairs;
            if (min < 0.0 || min > d) min = d;
            sum += d;
            if (max < d) max = d;
        }
    }
    if (pairs == 0) return stats;
    stats.min = min;
    stats.ave = sum / static_cast<double>(pairs);
    stats.max = max;
    return stats;
}

bool Population::Write(std::ostream& out) const
{
    if (out.fail()) return false;
    const ULong n = FirstGenes(*this);
    const std::string header = std::to_string(size()) + " x " + std::to_string(n) + "\n";
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    for (const GenomPtr& g : *this) {
        const GenomPtr line = g ? g : GenomPtr(new Genom(n, 0.0));
        if (!line->Write(out)) return false;
    }
    return true;
}

bool Population::Read(std::istream& in)
{
    if (in.fail()) return false;
    std::string countWord, x, genesWord;
    Long count = 0, genes = 0;
    if (!(in >> countWord >> x >> genesWord)) return false;
    if (!ParseLongWord(countWord, count) || x != "x" || !ParseLongWord(genesWord, genes)) return false;
    if (count <= 0 || genes <= 0 || !Fits(static_cast<std::uint64_t>(count), static_cast<std::uint64_t>(genes) + 2))
        return false;
    // Genome by genome, so what is allocated follows what the text holds.
    std::list<GenomPtr> fresh;
    for (Long i = 0; i < count; ++i) {
        GenomPtr g(new Genom(static_cast<ULong>(genes), 0.0));
        if (!g->Read(in)) return false;
        fresh.push_back(g);
    }
    swap(fresh);
    return true;
}

ULong Population::Rows() const { return static_cast<ULong>(size()); }

ULong Population::Cols() const { return FirstGenes(*this) + 2; }

bool Population::SetSize(ULong rows, ULong cols)
{
    if (!Fits(rows, cols < 2 ? 2 : cols)) return false;
    const ULong genes = cols < 2 ? 0 : cols - 2;
    // Shrinking drops the last rows; growing adds null entries, which the loop below fills.
    resize(rows);
    for (GenomPtr& g : *this) {
        if (!g) g = new Genom;
        g->Resize(genes);
    }
    return true;
}

const GenomPtr* Population::Entry(ULong row) const
{
    if (row >= size()) return nullptr;
    // A list has no random access, so each lookup walks from the front and takes time proportional
    // to row.
    return &*std::next(begin(), row);
}

double Population::GetValue(ULong row, ULong col) const
{
    const GenomPtr* entry = Entry(row);
    if (!entry || !*entry) return 0.0;
    const Genom& g = **entry;
    if (col == 0) return g.GetQuality();
    if (col == 1) return g.QualityCount();
    return g.GetAt(col - 2);
}

bool Population::SetValue(ULong row, ULong col, double value)
{
    if (row >= Rows() || col >= Cols()) return false;
    GenomPtr& g = const_cast<GenomPtr&>(*Entry(row));
    if (!g) g = new Genom(Cols() - 2, 0.0);
    if (col == 0) {
        g->SetQuality(value);
    } else if (col == 1) {
        // Truncated toward zero; a count has no negative values.
        const double t = std::trunc(value);
        // The negated test also sends NaN to 0, and the upper limit is checked before the cast
        // because converting a double outside the unsigned range is undefined. So 3.9 gives 3,
        // -2.5 gives 0 and 5e9 gives 4294967295.
        g->SetQualityCount(!(t > 0.0) ? 0u : t >= 4294967295.0 ? 4294967295u : static_cast<unsigned>(t));
    } else {
        return g->SetAt(col - 2, value);
    }
    return true;
}

}  // namespace KESL::GEN
