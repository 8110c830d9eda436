/*
 * Checks record columns and release, the text encoder, and the turning of a prefix selection into
 * SQL, with no real database. Fake iconv calls append to one global log, so a test makes an
 * IconvLog first, which installs the fakes and resets the log, and then builds its encoders. The
 * selection test stores rows in a memory database, reads them back by prefix, and compares the
 * rendered LIKE pattern with a small matcher written here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/fields.h"
#include "io/database.h"
#include "io/sql.h"
#include "io/string_encoder.h"
#include "support/memory_database.h"

namespace {

using KESL::ISQL;
using KESL::Selection;
using testsupport::MemoryDatabase;

// The calls the encoders made, in order: "open:from>to", "close:n".
std::vector<std::string> gIconv;
// Makes FakeOpen refuse its first call, so that one direction of an encoder fails while the other
// opens.
bool gFailFirstOpen = false;
// Also the last descriptor number given out. A refused open uses up a number too, so the next
// successful one gets 2.
int gOpened = 0;

// Takes the target charset first, as iconv_open does, but logs the source first: a call with
// "UTF-8", "CP1251" is logged as "open:CP1251>UTF-8".
iconv_t FakeOpen(const char* to, const char* from)
{
    gIconv.push_back(std::string("open:") + from + ">" + to);
    if (gFailFirstOpen && gOpened == 0) {
        ++gOpened;
        // iconv_open tells failure by the value -1 cast to iconv_t, so the fake has to return the
        // same marker.
        return reinterpret_cast<iconv_t>(-1);
    }
    return reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(++gOpened));
}

int FakeClose(iconv_t cd)
{
    gIconv.push_back("close:" + std::to_string(reinterpret_cast<std::intptr_t>(cd)));
    return 0;
}

const KESL::IconvCalls kFake = {&FakeOpen, &FakeClose};

// Tests keep this in a block: encoders die inside it, so their closes reach the fake, and code
// after the block uses the library again. The seam member is built before the constructor body
// clears the log.
struct IconvLog {
    KESL::ScopedIconvCalls seam{kFake};
    IconvLog()
    {
        gIconv.clear();
        gFailFirstOpen = false;
        gOpened = 0;
    }
};

// A request-like row: a key, a name and an encoder of its own.
class Row : public ISQL {
public:
    // The flag that destroyed points to must outlive the row, because the destructor writes
    // through it.
    explicit Row(std::string k = "", bool* destroyed = nullptr) : key(std::move(k)), destroyed_(destroyed) {}
    // The virtual bases are named here because the most derived class has to initialise them; left
    // out, they would be default-built and lose their values. The encoder is not copied but built
    // anew, and destroyed_ stays null, so a copy does not report its own end.
    Row(const Row& o) : Root(o), Logger(o), IStorage(o), ISQL(o), key(o.key), label(o.label) {}
    Row& operator=(const Row& o)
    {
        ISQL::operator=(o);
        key = o.key;
        label = o.label;
        return *this;
    }
    ~Row() override
    {
        if (destroyed_) *destroyed_ = true;
    }
    static std::string TypeId() { return "TestRow"; }
    std::string ClassName() const override { return TypeId(); }
    std::string TableName() const override { return "rows"; }
    Root* Clone(CopyMap* map, Root* target) const override { return KESL::CloneSelf(*this, map, target); }

    std::string key;
    KESL::Long label = 0;
    // Belongs to the object and is not a stored field, so it has no column. Under the fakes each
    // new Row logs two opens, and its end two closes.
    KESL::StringEncoder encoder{"CP1251", "UTF-8"};

    KESL_STORAGE_BEGIN(Row, KESL::IStorage)
    KESL_FIELD(key)
    KESL_FIELD(label)
    KESL_STORAGE_END()

private:
    bool* destroyed_ = nullptr;
};

TEST(SqlRecords, ColumnsDefaultsAndRelease)
{
    EXPECT_EQ(ISQL::ColInfo(Ptr<const KESL::StorageData>()), (ISQL::ColInfo{"", 0}));
    IconvLog log;
    {
        const Ptr<Row> row(new Row("K"));
        EXPECT_EQ(ISQL::ColInfo(row->GetFieldConst("key")), (ISQL::ColInfo{"key", KESL::stString}));
        // Columns come in the order of the storage list below the members, which is also the order
        // of the INSERT statement.
        EXPECT_EQ(row->GetColumns(), (ISQL::Columns{{"key", KESL::stString}, {"label", KESL::stLong}}));

        // The defaults touch no database, given or not.
        const Ptr<MemoryDatabase> db(new MemoryDatabase);
        EXPECT_TRUE(row->SaveRelated(Ptr<KESL::IDatabase>(db.get())));
        EXPECT_TRUE(row->LoadRelated(Ptr<KESL::IDatabase>(db.get())));
        EXPECT_TRUE(row->SaveRelated(Ptr<KESL::IDatabase>()));
        EXPECT_TRUE(row->LoadRelated(Ptr<KESL::IDatabase>()));
        EXPECT_TRUE(db->calls.empty());
        row->id = 17;
        const Ptr<Row> copy = KESL::CopyAs<Row>(row);
        // Row has no id member of its own, so the value can reach the copy only through the
        // copying of a base class.
        EXPECT_EQ(copy->id, 17u);
    }

    // Dropped through the interface: the record's own destructor runs, and
    // with it its encoder's release, forward descriptor first.
    gIconv.clear();
    // The rows above used up numbers; restarting the count makes the new record's descriptors 1
    // and 2.
    gOpened = 0;
    bool destroyed = false;
    {
        Ptr<ISQL> record(new Row("K", &destroyed));
        EXPECT_EQ(gIconv, (std::vector<std::string>{"open:CP1251>UTF-8", "open:UTF-8>CP1251"}));
    }
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(gIconv, (std::vector<std::string>{"open:CP1251>UTF-8", "open:UTF-8>CP1251", "close:1", "close:2"}));
}

TEST(StringEncoder, OpensAndClosesItsDescriptors)
{
    {
        IconvLog log;
        { KESL::StringEncoder same("UTF-8", "UTF-8"); EXPECT_TRUE(same.WithoutDescriptors()); }
        EXPECT_TRUE(gIconv.empty());
        // Only equal names make the encoder pass texts unchanged.
        { KESL::StringEncoder other("UTF-8", "utf-8"); EXPECT_FALSE(other.WithoutDescriptors()); }
        EXPECT_EQ(gIconv, (std::vector<std::string>{"open:UTF-8>utf-8", "open:utf-8>UTF-8", "close:1", "close:2"}));
    }
    {
        IconvLog log;
        gFailFirstOpen = true;
        {
            KESL::StringEncoder half("CP1251", "UTF-8");
            EXPECT_FALSE(half.ForwardOpen());
            EXPECT_TRUE(half.BackwardOpen());
        }
        // The refused open took number 1 but left nothing to release, so only descriptor 2 is
        // closed.
        EXPECT_EQ(gIconv, (std::vector<std::string>{"open:CP1251>UTF-8", "open:UTF-8>CP1251", "close:2"}));
    }
    // The library itself: both descriptors open for a pair it knows.
    KESL::StringEncoder real("CP1251", "UTF-8");
    EXPECT_TRUE(real.ForwardOpen() && real.BackwardOpen());
}

TEST(StringEncoder, ConvertsWholeTextsAndSubstitutes)
{
    // Five bytes for five letters, which take ten bytes in UTF-8, so encoding must allow for a
    // result longer than its input.
    const std::string cyrillic = "\xC7\xE0\xEA\xE0\xE7";  // windows-1251
    const std::string cyrillicUtf8 = "Заказ";
    // Past the 64 KiB an older form stopped at, and a character without a
    // windows-1251 form in the middle: the rest is kept.
    const std::string tail(70000, 'x');
    KESL::StringEncoder cp("CP1251", "UTF-8");
    EXPECT_EQ(cp.Encode(cyrillic + tail), cyrillicUtf8 + tail);
    EXPECT_EQ(cp.Decode(cyrillicUtf8 + "✓" + tail), cyrillic + "?" + tail);
    // 0xFF cannot occur in UTF-8, so it becomes one "?" and reading goes on at the next byte. The
    // literal is split to keep b out of the hex escape.
    EXPECT_EQ(cp.Decode("a\xFF" "b"), "a?b");
    KESL::StringEncoder reverse("UTF-8", "windows-1251");
    EXPECT_EQ(reverse.Encode(cyrillicUtf8), cyrillic);
    EXPECT_EQ(reverse.Decode(cyrillic), cyrillicUtf8);
    KESL::StringEncoder same("UTF-8", "UTF-8");
    EXPECT_EQ(same.Decode("\xFF"), "\xFF");

    // Other pairs go through the library, with the same substitutes.
    KESL::StringEncoder iso("ISO-8859-5", "UTF-8");
    ASSERT_TRUE(iso.ForwardOpen() && iso.BackwardOpen());
    const std::string isoText = "\xB7\xD0\xDA\xD0\xD7";  // the same word in ISO-8859-5
    EXPECT_EQ(iso.Encode(isoText + tail), cyrillicUtf8 + tail);
    EXPECT_EQ(iso.Decode(cyrillicUtf8 + "✓!" + tail), isoText + "?!" + tail);
    // 0xD0 starts a two-byte character that the text ends in; the unfinished rest becomes a single
    // "?".
    EXPECT_EQ(iso.Decode("ab\xD0"), "ab?");
    EXPECT_EQ(iso.Decode("a\xFF\xFE" "b"), "a??b");

    // A direction that could not be opened gives the text back.
    KESL::StringEncoder none("NO-SUCH-CHARSET", "UTF-8");
    EXPECT_FALSE(none.ForwardOpen() || none.BackwardOpen());
    EXPECT_EQ(none.Encode("abc\xFF"), "abc\xFF");
    EXPECT_EQ(none.Decode("abc"), "abc");
}

// SQL LIKE with an escape character, as the standard defines it.
bool Like(const std::string& value, const std::string& pattern, char escape)
{
    std::size_t v = 0, p = 0;
    // starP is the place of the last % passed, and starV the value position up to which it has
    // matched. While starP is npos there is nothing to go back to, so a mismatch is final.
    std::size_t starP = std::string::npos, starV = 0;
    while (v < value.size()) {
        // The escape is tested before the wildcards, so an escaped % is compared as a plain
        // character. A mismatch here still goes on to the step back below.
        if (p < pattern.size() && pattern[p] == escape && p + 1 < pattern.size()) {
            if (pattern[p + 1] == value[v]) {
                p += 2;
                ++v;
                continue;
            }
        } else if (p < pattern.size() && pattern[p] == '%') {
            starP = p++;
            starV = v;
            continue;
        } else if (p < pattern.size() && (pattern[p] == '_' || pattern[p] == value[v])) {
            ++p;
            ++v;
            continue;
        }
        if (starP == std::string::npos) return false;
        // Lets the last % take one more character and tries the rest of the pattern again. For
        // "A-001" and "A-%" starV moves from 2 to 3, 4 and 5, where the value is used up.
        p = starP + 1;
        v = ++starV;
    }
    while (p < pattern.size() && pattern[p] == '%') ++p;
    return p == pattern.size();
}

TEST(Database, SelectionsNeverCarryTheKeyIntoTheStatement)
{
    const Ptr<MemoryDatabase> db(new MemoryDatabase);
    std::string text;
    // The keys hold LIKE wildcards, a backslash and a quote; each must give the same statement
    // text, with the key left to the pattern.
    for (const std::string key : {"A", "50%_off", "a\\b", "O'Brien"}) {
        const Selection s{"key", key + "-", true, 1000};
        const KESL::SqlSelection sql = KESL::RenderSelection(*db, s);
        if (text.empty()) text = sql.text;
        EXPECT_EQ(sql.text, text) << key;
        EXPECT_EQ(sql.text.find(key + "-"), std::string::npos) << key;

        // Literal prefix matches only, under the double and under LIKE rules.
        db->rows.clear();
        // Two keys with the prefix, then near misses: an x before the dash, a Z in front, the last
        // character dropped, and no dash. For "50%_off" the fifth is "50%_of-001".
        const std::vector<std::string> keys = {key + "-001", key + "-002", key + "x-001", "Z" + key + "-001",
                                               key.substr(0, key.size() - 1) + "-001", key};
        for (const std::string& k : keys) db->rows.push_back(Ptr<ISQL>(new Row(k)));
        std::vector<std::string> got;
        // Read gives the first entry of a chain, or null when nothing matches, so an empty result
        // skips the loop.
        for (Ptr<KESL::StorageData> e = db->Read("TestRow", s); e; e = e->Next()) {
            Ptr<Root> r;
            ASSERT_TRUE(e->GetRootRef(r));
            got.push_back(dynamic_cast<Row&>(*r).key);
        }
        EXPECT_EQ(got, (std::vector<std::string>{key + "-001", key + "-002"})) << key;
        for (const std::string& k : keys)
            EXPECT_EQ(Like(k, sql.pattern, KESL::kLikeEscape), k.rfind(key + "-", 0) == 0) << key << " " << k;
    }
    EXPECT_EQ(text, "WHERE \"key\" LIKE ? ESCAPE '!' ORDER BY \"key\" ASC LIMIT 1000");
    // The escape character is itself escaped, as "!!"; the closing % is the one wildcard in the
    // result.
    EXPECT_EQ(KESL::LikePrefixPattern("50%_off!"), "50!%!_off!!%");

    const Ptr<Row> row(new Row("x"));
    EXPECT_EQ(KESL::RenderInsert(*db, *row).text, "INSERT INTO \"rows\" (\"key\", \"label\") VALUES (?, ?)");
    EXPECT_FALSE(db->Read("TestRow", Selection{"key", "nothing", true, 0}));
}

}  // namespace
