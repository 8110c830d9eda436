/*
 * Joins the genes of several objects into one flat genome and splits such a genome back among
 * them. The list walks its entries in the order they were added and keeps a running gene index: a
 * plain entry takes one place, an object entry as many as its member reports. GenomSize, GetGenom,
 * SetGenom and Locate must advance this index alike, or values would reach the wrong genes. The
 * text form goes through the same calls: writing takes GetGenom, while reading patches the genome
 * from GetGenom and hands it to SetGenom.
 */
#include "genetic/genomable.h"

#include <string_view>

#include "core/numtext.h"

namespace KESL::GEN {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The words of a text, one at a time.
class Words {
public:
    // Only a reference is kept, and the words returned are views into that text, so the text must
    // outlive both.
    explicit Words(const std::string& text) : text_(text) {}
    bool Next(std::string_view& word)
    {
        while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
        if (pos_ >= text_.size()) return false;
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !IsBlank(text_[pos_])) ++pos_;
        word = std::string_view(text_).substr(start, pos_ - start);
        return true;
    }

private:
    const std::string& text_;
    std::size_t pos_ = 0;
};

}  // namespace

std::string IGenomable::GeneInfo(const ULong&) const { return ""; }

ULong IGenomable::FindGene(const std::string& name) const
{
    const ULong n = GenomSize();
    if (name.empty() || name == "-") return n;
    for (ULong i = 0; i < n; ++i)
        if (GeneName(i) == name) return i;
    return n;
}

std::string IGenomable::WriteGenom() const
{
    const GenomPtr g = GetGenom();
    const ULong n = GenomSize();
    std::string out = "GENOM\t" + std::to_string(n) + "\n";
    for (ULong i = 0; i < n; ++i) {
        out += GeneName(i);
        out += '\t';
        out += FormatReal(g ? g->GetAt(i) : 0.0);
        out += '\n';
    }
    return out;
}

bool IGenomable::ReadGenom(const std::string& text)
{
    Words words(text);
    std::string_view word;
    if (!words.Next(word) || word != "GENOM") return false;
    ULong count = 0;
    if (!words.Next(word) || !ParseULongWord(word, count) || count == 0) return false;
    GenomPtr g = GetGenom();
    if (!g) return false;
    const ULong size = GenomSize();
    for (ULong p = 0; p < count; ++p) {
        std::string_view name, valueWord;
        double value = 0.0;
        // Values go into the genome g only; a missing or unreadable entry returns before SetGenom
        // is called, so nothing is applied.
        if (!words.Next(name) || !words.Next(valueWord) || !ParseRealWord(valueWord, value)) return false;
        const std::string nameText(name);
        // Position is tried first because names can repeat: if genes 0 and 1 share a name, entry 1
        // still lands on gene 1, where a search by name alone would give gene 0. It also places
        // "-" entries, which FindGene refuses.
        ULong at = p < size && GeneName(p) == nameText ? p : FindGene(nameText);
        // A name that no gene bears makes FindGene return the genome size, so that entry is
        // dropped and reading goes on. Genes the text leaves out keep the values GetGenom gave
        // them.
        if (at < size && at < g->Size()) g->SetAt(at, value);
    }
    return SetGenom(g);
}

// ---------------------------------------------------------------------------

void GenomableList::AddGenomable(const std::string& field, bool isObject) { entries_.push_back({field, isObject}); }

Ptr<StorageData> GenomableList::GetMemberField(const std::string& name) { return GetField(name); }

Ptr<const StorageData> GenomableList::GetMemberFieldConst(const std::string& name) const
{
    return GetFieldConst(name);
}

Ptr<IGenomable> GenomableList::GetMember(const std::string& field) const
{
    Ptr<const StorageData> f = GetMemberFieldConst(field);
    if (!f || f->Type() != stRootRef) return Ptr<IGenomable>();
    Ptr<Root> value;
    if (!f->GetRootRef(value) || !value) return Ptr<IGenomable>();
    return DynamicCast<IGenomable>(value);
}

ULong GenomableList::GenomSize() const
{
    ULong n = 0;
    for (const Entry& e : entries_) {
        if (!e.isObject) {
            ++n;
        } else if (Ptr<IGenomable> m = GetMember(e.field)) {
            n += m->GenomSize();
        }
    }
    return n;
}

GenomPtr GenomableList::GetGenom() const
{
    GenomPtr g(new Genom(GenomSize(), 0.0));
    ULong k = 0;
    for (const Entry& e : entries_) {
        if (!e.isObject) {
            double v = 0.0;
            if (Ptr<const StorageData> f = GetMemberFieldConst(e.field))
                if (GetAsDouble(*f, v)) g->SetAt(k, v);
            // The index moves on even when the field is missing or gives no number: its gene stays
            // 0.0 and later genes keep their places.
            ++k;
        } else if (Ptr<IGenomable> m = GetMember(e.field)) {
            const GenomPtr part = m->GetGenom();
            if (part) CopyGenes(*g, k, *part);
            k += m->GenomSize();
        }
    }
    return g;
}

bool GenomableList::SetGenom(const GenomPtr& genom)
{
    // A short genome would be read past its end: nothing is applied.
    if (!genom || genom->Size() < GenomSize()) return false;
    bool ok = true;
    ULong k = 0;
    for (const Entry& e : entries_) {
        if (!e.isObject) {
            Ptr<StorageData> f = GetMemberField(e.field);
            // ok stands last so that the set runs even after an earlier failure; with ok first, &&
            // would skip the remaining entries. Entries already set are not rolled back.
            ok = (f && SetFromDouble(*f, genom->GetAt(k))) && ok;
            ++k;
        } else if (Ptr<IGenomable> m = GetMember(e.field)) {
            ok = m->SetGenom(SubGenom(genom, k, m->GenomSize())) && ok;
            k += m->GenomSize();
        }
    }
    return ok;
}

bool GenomableList::Locate(ULong i, const Entry*& entry, Ptr<IGenomable>& member, ULong& local) const
{
    ULong k = 0;
    for (const Entry& e : entries_) {
        if (!e.isObject) {
            if (i == k) {
                entry = &e;
                member = nullptr;
                local = 0;
                return true;
            }
            ++k;
        } else if (Ptr<IGenomable> m = GetMember(e.field)) {
            const ULong n = m->GenomSize();
            // With k = 3 and n = 4 the member covers genes 3 to 6, so i = 5 gives local 2. The
            // test i >= k rejects an i below k, for which the unsigned i - k would wrap.
            if (i - k < n && i >= k) {
                entry = &e;
                member = m;
                local = i - k;
                return true;
            }
            k += n;
        }
    }
    return false;
}

#define KESL_GENE_QUERY(Type, Name, Plain)                                   \
    Type GenomableList::Name(const ULong& i) const                           \
    {                                                                        \
        const Entry* e = nullptr;                                            \
        Ptr<IGenomable> m;                                                   \
        ULong local = 0;                                                     \
        if (!Locate(i, e, m, local) || !m) return Plain;                     \
        return m->Name(local);                                               \
    }
// A plain entry leaves m null, so it answers with the same defaults as an index out of range:
// bounds and step 0.0, name and info "-".
KESL_GENE_QUERY(double, GeneMin, 0.0)
KESL_GENE_QUERY(double, GeneMax, 0.0)
KESL_GENE_QUERY(double, GeneStep, 0.0)
KESL_GENE_QUERY(std::string, GeneName, "-")
KESL_GENE_QUERY(std::string, GeneInfo, "-")
#undef KESL_GENE_QUERY

std::string WeightGeneName(const std::string& className, const char* const* names, ULong count, ULong i)
{
    if (i >= count) return "-";
    return className + "::" + names[i];
}

}  // namespace KESL::GEN
