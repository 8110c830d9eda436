/*
 * Takes a calculation request through its stages on the job side: a solution is attached, written
 * as document text, read back, copied, and its recommendations are saved to and loaded from a
 * database. The request's phase steers most of this, as it selects the columns and decides whether
 * the related trials are saved or loaded at all, so many tests set it directly or check what moved
 * it. Texts are UTF-8 on the request's side and windows-1251 inside the solution and its task.
 * Builders at the top make a runnable task and a finished solution with known figures, and
 * in-memory databases and recording loggers show what was called and in what order.
 */
#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/creator.h"
#include "io/cp1251.h"
#include "io/database.h"
#include "io/string_encoder.h"
#include "job/calc_request.h"
#include "model/item_elem.h"
#include "model/item_type.h"
#include "result/result_fakes.h"
#include "support/memory_database.h"
#include "support/model_xml.h"
#include "support/recording_logger.h"
#include "support/stored_chain.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;
using restest::Holding;
using restest::OfKind;
using restest::OneBox;
using restest::Packed;
using testsupport::MemoryDatabase;
using Recom = Solution::Recom;
using Cols = ISQL::Columns;

const std::string kOrderUtf8 = "Заказ №5";
const std::string kIvanUtf8 = "Иван";

std::string Cp(const std::string& utf8) { return Utf8ToCp1251(utf8); }

// The record's type is left unset. A trial is optional, and whether a record has one decides later
// if it becomes a database row.
Recom Record(const std::string& id, const std::string& name, Long quantity, Ptr<Solution> trial = nullptr)
{
    Recom r;
    r.id = id;
    r.name = name;
    r.quantity = quantity;
    r.solution = trial;
    return r;
}

// A task the calculation can run: one type, three items of it, one container.
Ptr<TaskSimple> RunnableTask(const std::string& name)
{
    const Ptr<TaskSimple> task(new TaskSimple);
    task->SetName(name);
    // The request keeps no date of its own: GetDate answers this creation time, which is why
    // 1700000000 turns up again in later tests.
    task->SetCreateTime(1700000000);
    const Ptr<ItemType> type(new ItemType("A", 1000, 1000, 1000, 5.0));
    task->GetItemTypes()->push_back(type);
    // A second Ptr is made from the raw pointer that the first still holds, which relies on the
    // reference count living in the object itself.
    task->GetItems()->push_back(Ptr<IItem>(new Item3dElem("A", Ptr<IItemType>(type.get()), 3, 0x00FF00, 0.0)));
    task->GetVehicles()->push_back(OfKind(kKindContainer, "C", 6000, 2400, 2600));
    return task;
}

// A finished calculation of that task: one 2000 x 1000 x 1000 vehicle of
// the given tonnage holding one 1000 mm cube of 2500 kg, 12.9 s of work.
Ptr<Solution> Finished(Long status, double tonnage = 10000.0)
{
    const Ptr<Solution> s(new Solution(-1, 5));
    s->task = RunnableTask(Cp(kOrderUtf8));
    s->Reset();
    // The figures are chosen for easy summaries: the cube fills 1e9 of 2e9 cubic mm, so half the
    // vehicle, and 2500 of 10000 kg leaves 7500 kg.
    s->Append(Packed(OfKind(kKindContainer, "V", 2000, 1000, 1000, tonnage), Holding({OneBox(0, 1000, 2500.0)})));
    // The fraction is there to show truncation: the request's duration must come out as 12, where
    // rounding would give 13.
    s->GetField("work_time")->SetReal(12.9);
    s->status_value = status;
    s->user_value = Cp(kIvanUtf8);
    s->host_value = "pc1";
    return s;
}

// Keeps the two object creators registered for the length of each test, since reading a document
// has to create objects from the type names in it.
class CalcRequestTest : public ::testing::Test {
protected:
    RootFactory::Scoped models{&CreateModelObject};
    RootFactory::Scoped algs{&CreateAlgObject};
};

TEST_F(CalcRequestTest, ColumnsFollowThePhase)
{
    const Ptr<CalcRequest> r(new CalcRequest);
    EXPECT_EQ(r->ClassName(), "CalcRequest");
    EXPECT_EQ(r->TableName(), "q6d_data");
    EXPECT_EQ(testsupport::ChainOf(*r),
              (std::vector<std::string>{"name:10", "key:10", "status:6", "volume:8", "mass:8", "duration:6", "user:10",
                                        "host:10", "info:10", "data:10", "date:12", "priority:7"}));

    // The columns for phase 3 once the request has an id, here 12. With id 0 the key, user, host
    // and date are written as well.
    const Cols phase3 = {{"name", stString}, {"status", stLong}, {"data", stBlob},  {"duration", stLong},
                         {"info", stString}, {"volume", stReal}, {"mass", stReal}};
    Cols phase3New = phase3;
    // The four go at the end, so seven columns become eleven and the date is last. The test that
    // saves trials relies on both facts to recognise a new row.
    phase3New.insert(phase3New.end(),
                     {{"key", stString}, {"user", stString}, {"host", stString}, {"date", stDateTime}});
    const struct {
        Char phase;
        ULong id;
        Cols columns;
    } cases[] = {
        {0, 0,
         {{"key", stString},
          {"status", stLong},
          {"date", stDateTime},
          {"data", stBlob},
          {"user", stString},
          {"host", stString},
          {"priority", stULong}}},
        {1, 0, {{"name", stString}, {"status", stLong}, {"priority", stULong}}},
        {2, 0, {{"status", stLong}, {"duration", stLong}}},
        {3, 0, phase3New},
        {3, 12, phase3},
        {4, 0,
         {{"key", stString},
          {"user", stString},
          {"host", stString},
          {"status", stLong},
          {"volume", stReal},
          {"mass", stReal},
          {"date", stDateTime},
          {"data", stBlob},
          {"priority", stULong}}},
        {-1, 0, {{"status", stLong}, {"duration", stLong}, {"info", stString}}},
        {-2, 0, {{"status", stLong}, {"duration", stLong}, {"info", stString}}},
        {5, 0, {}},
    };
    // One request serves all the cases: the columns follow from phase and id as they are at the
    // moment of the call, with no solution attached. A phase outside the known ones, such as 5,
    // gives no columns.
    for (const auto& c : cases) {
        r->phase = c.phase;
        r->id = c.id;
        EXPECT_EQ(r->GetColumns(), c.columns) << "phase " << int(c.phase) << " id " << c.id;
    }
    EXPECT_EQ(phase3New.size(), 11u);
    EXPECT_EQ(phase3New.back().name, "date");
}

TEST_F(CalcRequestTest, TextsCrossInUtf8)
{
    const Ptr<CalcRequest> r(new CalcRequest);
    r->SetSolution(Finished(Solution::kPacked));
    ASSERT_TRUE(r->solution);

    EXPECT_EQ(r->GetName(), kOrderUtf8);
    EXPECT_TRUE(r->SetName(kOrderUtf8));
    EXPECT_EQ(r->solution->task->GetName(), Cp(kOrderUtf8));
    // A character without a windows-1251 form costs itself, not the rest.
    EXPECT_TRUE(r->SetName("Заказ ✓ 5 шт"));
    EXPECT_EQ(r->solution->task->GetName(), Cp("Заказ ? 5 шт"));
    // The substitution is final: the question mark is what the task now holds, so the original
    // character cannot come back on reading.
    EXPECT_EQ(r->GetName(), "Заказ ? 5 шт");

    // The host passes as it is, both ways.
    EXPECT_TRUE(r->SetHost("\xCF\xCA-1"));
    // 0xCF followed by 0xCA is not valid UTF-8, so a conversion in either direction would fail or
    // alter the bytes. Finding them equal in the solution and in the answer shows that none takes
    // place.
    EXPECT_EQ(r->solution->host_value, "\xCF\xCA-1");
    EXPECT_EQ(r->GetHost(), "\xCF\xCA-1");

    EXPECT_EQ(r->GetUser(), kIvanUtf8);
    EXPECT_TRUE(r->SetUser("Пётр"));
    EXPECT_EQ(r->solution->user_value, Cp("Пётр"));
    EXPECT_TRUE(r->SetDate(DateTime(1234)));
    EXPECT_EQ(r->GetDate(), 1234u);

    // Without a calculation: the user text stays with the request.
    r->SetSolution(nullptr);
    // False means that no calculation received the text, not that the text was lost: the request's
    // own field has taken it.
    EXPECT_FALSE(r->SetUser("Анна"));
    EXPECT_EQ(r->GetUser(), "Анна");
    EXPECT_EQ(r->user, "Анна");
    EXPECT_FALSE(r->SetName("x"));
    EXPECT_FALSE(r->SetHost("x"));
    EXPECT_FALSE(r->SetDate(DateTime(5)));
    // Joining the three answers checks them at once, as the sum is empty only if each part is.
    EXPECT_EQ(r->GetName() + r->GetHost() + r->GetData(), "");
    EXPECT_EQ(r->GetDate(), 0u);
    // Once one is attached, its user answers.
    r->SetSolution(Finished(Solution::kPacked));
    EXPECT_EQ(r->GetUser(), kIvanUtf8);
    // There are two places for the user. Attaching a solution changes which one GetUser answers
    // from but leaves the request's own field alone.
    EXPECT_EQ(r->user, "Анна");

    // A calculation without task has no name and no date.
    r->solution->task = nullptr;
    EXPECT_EQ(r->GetName(), "");
    EXPECT_FALSE(r->SetName("x"));
    EXPECT_EQ(r->GetDate(), 0u);
    EXPECT_FALSE(r->SetDate(DateTime(5)));
}

TEST_F(CalcRequestTest, DataIsTheCalculationAsADocument)
{
    const Ptr<CalcRequest> r(new CalcRequest);
    r->SetSolution(Finished(Solution::kPacked));
    r->solution->recommendations = {Record("0001", "A", 2)};
    const std::string text = r->GetData();

    xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, "UTF-8", XML_PARSE_NONET);
    ASSERT_TRUE(doc);
    const xmlNodePtr root = xmlDocGetRootElement(doc);
    std::string object, version;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(root->name)), "kesl");
    // EXPECT rather than ASSERT from here to the free: a failed ASSERT would leave the test at
    // once and leak the parsed document.
    EXPECT_TRUE(GetAttribute(root, "object", object) && GetAttribute(root, "version", version));
    // The root node belongs to the document and is invalid after this call. The attributes were
    // copied into strings, so they can still be compared.
    xmlFreeDoc(doc);
    EXPECT_EQ(object, "solution");
    EXPECT_EQ(version, "1.4");
    EXPECT_NE(text.find(kOrderUtf8), std::string::npos);

    // Into a fresh request: the same calculation, written the same way.
    const Ptr<CalcRequest> back(new CalcRequest);
    // A new request already has a solution, and SetData needs one to be present. Holding on to it
    // here keeps its address from being reused, so the comparison below really proves that a new
    // object was put in its place.
    const Ptr<Solution> fresh = back->solution;
    ASSERT_TRUE(back->SetData(text));
    ASSERT_TRUE(back->solution);
    EXPECT_FALSE(back->solution == fresh);
    EXPECT_EQ(back->GetData(), text);
    EXPECT_EQ(back->GetName(), kOrderUtf8);
    EXPECT_EQ(back->solution->success_min_value, -1);
    EXPECT_EQ(back->solution->GetElements().size(), 1u);
    EXPECT_EQ(back->solution->recommendations.size(), 1u);
    // SetData replaces the solution without touching the phase, unlike SetSolution, which moves it
    // to 3.
    EXPECT_EQ(back->phase, 0);

    // A broken text leaves the calculation as it was, also one that goes
    // wrong only after its task was read.
    const Ptr<CalcRequest> other(new CalcRequest);
    other->SetSolution(Finished(Solution::kPacked));
    // A name different from the one in the kept solution, so a task taken over from the half-read
    // text would show in the name check at the end.
    other->SetName("Другой");
    std::string halfRead = other->GetData();
    const std::size_t rest = halfRead.find("name=\"rest\" val=\"9\" storage=\"TaskSimple\"");
    ASSERT_NE(rest, std::string::npos);
    // The element to be spoilt must come after the task's name, otherwise reading would fail
    // before the task and the case would test nothing new.
    ASSERT_LT(halfRead.find("Другой"), rest);
    // Both type names have ten characters, so only the type changes and the rest of the text stays
    // in place.
    halfRead.replace(halfRead.find("TaskSimple", rest), 10, "NoSuchType");
    const Ptr<RecordingLogger> log(new RecordingLogger);
    back->SetLogger(log);
    const Ptr<Solution> kept = back->solution;
    // In turn: empty, not XML, cut off in the middle, a foreign root, the right root without
    // content, and the half-read text. That one has to stay last, because the log check after the
    // loop looks only at the latest call.
    for (const std::string& broken : {std::string(), std::string("not xml"), text.substr(0, text.size() / 2),
                                      std::string("<other/>"), std::string("<kesl object=\"solution\"/>"), halfRead}) {
        EXPECT_FALSE(back->SetData(broken)) << broken;
        EXPECT_TRUE(back->solution == kept) << broken;
    }
    EXPECT_NE(log->calls.back().find("E:XML_TypeIdError"), std::string::npos);
    EXPECT_EQ(back->GetName(), kOrderUtf8);
    EXPECT_EQ(back->GetData(), text);

    back->SetSolution(nullptr);
    // With no solution attached even a good text is refused, and none is created for it.
    EXPECT_FALSE(back->SetData(text));
    EXPECT_FALSE(back->solution);
}

TEST_F(CalcRequestTest, AttachingSummarisesTheCalculation)
{
    // Solution statuses 5, 6, 7 and 9 each have a request status of their own. The other values
    // tried, 0 among them, all become 100, and the phase becomes 3 whatever the status.
    const struct {
        Long calc;
        Long request;
    } statuses[] = {{5, 101}, {6, 102}, {7, -3}, {9, 1500}, {0, 100}, {3, 100}, {4, 100}, {10, 100}, {11, 100}};
    for (const auto& c : statuses) {
        const Ptr<CalcRequest> r(new CalcRequest);
        r->SetSolution(Finished(c.calc));
        EXPECT_EQ(r->status, c.request) << c.calc;
        EXPECT_EQ(r->phase, 3);
    }

    const Ptr<CalcRequest> r(new CalcRequest);
    const Ptr<Solution> s = Finished(Solution::kPacked);
    r->SetSolution(s);
    EXPECT_TRUE(r->solution == s);
    EXPECT_EQ(r->duration, 12);
    // Volume is a percentage: 1e9 of 2e9 cubic mm is 50. Mass is the load still free, in tonnes:
    // (10000 - 2500) / 1000 = 7.5.
    EXPECT_DOUBLE_EQ(r->volume, 50.0);
    EXPECT_DOUBLE_EQ(r->mass, 7.5);
    // An unlimited vehicle stays unlimited.
    r->SetSolution(Finished(Solution::kPacked, -1.0));
    // The -1 must pass through as a marker. Treated as a tonnage it would give (-1 - 2500) / 1000
    // = -2.501.
    EXPECT_EQ(r->mass, -1.0);

    // A null calculation: phase and status only.
    r->SetSolution(nullptr);
    EXPECT_FALSE(r->solution);
    EXPECT_EQ(r->phase, -2);
    EXPECT_EQ(r->status, 1500);
    // Duration and mass still show the solution attached before. Whoever reuses a request must not
    // read them as belonging to the null one.
    EXPECT_EQ(r->duration, 12);
    EXPECT_EQ(r->mass, -1.0);
}

TEST_F(CalcRequestTest, AfterReadMarksWhetherTheCalculationCanRun)
{
    const Ptr<CalcRequest> r(new CalcRequest);
    r->SetSolution(Finished(Solution::kPacked));
    ASSERT_TRUE(r->AfterRead());
    // Attaching had set phase 3 and filled in the summary. AfterRead turns the request back into
    // one waiting to be calculated, so the old results are cleared along with it.
    EXPECT_EQ(r->phase, 1);
    EXPECT_EQ(r->status, -1);
    EXPECT_EQ(r->duration, 0);
    EXPECT_EQ(r->volume, 0.0);
    EXPECT_EQ(r->mass, 0.0);
    EXPECT_EQ(r->GetColumns(), (Cols{{"name", stString}, {"status", stLong}, {"priority", stULong}}));

    // Attached again so that the volume is 50 before the call; the zero checked below can then
    // only come from this AfterRead.
    r->SetSolution(Finished(Solution::kPacked));
    r->solution->task = Ptr<ITask>(new TaskSimple);
    // True although the empty task cannot run: the answer only says that there was a calculation
    // to look at, and the verdict is in phase -1 and status 1100.
    ASSERT_TRUE(r->AfterRead());
    EXPECT_EQ(r->phase, -1);
    EXPECT_EQ(r->status, 1100);
    EXPECT_EQ(r->volume, 0.0);

    r->SetSolution(nullptr);
    EXPECT_FALSE(r->AfterRead());
    EXPECT_EQ(r->phase, -2);
}

TEST_F(CalcRequestTest, DocumentRoundTrip)
{
    const Ptr<CalcRequest> r(new CalcRequest);
    // The request is written in phase 3 with status 101, so the phase 1 and status -1 found at the
    // end cannot have come from the document's source unchanged.
    r->SetSolution(Finished(Solution::kRecommendedBelow));
    r->solution->recommendations = {Record("0001", "A", 2)};
    r->key = "K-7";
    r->priority = 4;

    const std::string text = testsupport::Written(*r);
    const Ptr<CalcRequest> back(new CalcRequest);
    const Ptr<RecordingLogger> log = testsupport::ReadInto(text, *back);
    EXPECT_TRUE(log->errors.empty()) << ::testing::PrintToString(log->errors);
    EXPECT_EQ(back->key, "K-7");
    EXPECT_EQ(back->priority, 4u);
    EXPECT_EQ(back->GetName(), kOrderUtf8);
    EXPECT_EQ(back->GetUser(), kIvanUtf8);
    EXPECT_EQ(back->GetInfo(), r->GetInfo());
    EXPECT_EQ(back->GetDate(), 1700000000u);
    EXPECT_EQ(back->GetData(), r->GetData());
    // The reader's last step: a runnable request.
    EXPECT_EQ(back->phase, 1);
    EXPECT_EQ(back->status, -1);
}

// Counts what the encoders open and close: "open:from>to", "close:n".
std::vector<std::string> gIconv;
// Handles are plain running numbers cast to iconv_t, so "close:3" names the third one opened. They
// are not real descriptors and must not reach the real iconv functions.
std::intptr_t gOpened = 0;
// Takes the target encoding first, as iconv_open does; the log entry turns the pair round to read
// from source to target.
iconv_t FakeOpen(const char* to, const char* from)
{
    gIconv.push_back(std::string("open:") + from + ">" + to);
    return reinterpret_cast<iconv_t>(++gOpened);
}
int FakeClose(iconv_t cd)
{
    gIconv.push_back("close:" + std::to_string(reinterpret_cast<std::intptr_t>(cd)));
    return 0;
}

TEST_F(CalcRequestTest, CopiesHaveEncodersOfTheirOwn)
{
    const IconvCalls fake = {&FakeOpen, &FakeClose};
    // Declared before the requests in this test, so it is destroyed after them and their fake
    // handles are closed by FakeClose too, even when an ASSERT leaves early.
    const ScopedIconvCalls seam(fake);
    for (const bool sourceFirst : {true, false}) {
        SCOPED_TRACE(sourceFirst);
        gIconv.clear();
        // Starting from zero in each round gives the first request handles 1 and 2 and its copy 3
        // and 4, whichever is destroyed first.
        gOpened = 0;
        Ptr<CalcRequest> a(new CalcRequest(1, 4));
        a->SetSolution(Finished(Solution::kRecommendedAbove));
        a->key = "K";
        a->priority = 7;
        a->id = 9;
        // With a solution attached the text goes to both places, the solution and the request's
        // own field, and the copy is expected to carry the field as well.
        a->SetUser("Анна");
        Ptr<CalcRequest> b = CopyAs<CalcRequest>(a.get());
        ASSERT_TRUE(b && b != a);
        // Four opens and no close: two encoders for each request. A copy that shared its source's
        // encoders would leave only two entries here.
        EXPECT_EQ(gIconv.size(), 4u);
        EXPECT_EQ(b->id, 9u);
        EXPECT_EQ(b->key, "K");
        EXPECT_EQ(b->priority, 7u);
        EXPECT_EQ(b->user, "Анна");
        EXPECT_EQ(b->phase, 3);
        EXPECT_EQ(b->status, 102);
        EXPECT_EQ(b->duration, 12);
        EXPECT_EQ(b->volume, a->volume);
        EXPECT_EQ(b->mass, a->mass);
        ASSERT_TRUE(b->solution && b->solution != a->solution);
        EXPECT_EQ(b->GetData(), a->GetData());
        EXPECT_EQ(b->GetName(), kOrderUtf8);
        (sourceFirst ? a : b).reset();
        (sourceFirst ? b : a).reset();
        // Skips the four opens. What remains must be one close for each handle, grouped by owner
        // in the order of destruction; a handle closed twice would appear as an extra entry.
        const std::vector<std::string> closes(gIconv.begin() + 4, gIconv.end());
        EXPECT_EQ(closes, sourceFirst ? (std::vector<std::string>{"close:1", "close:2", "close:3", "close:4"})
                                      : (std::vector<std::string>{"close:3", "close:4", "close:1", "close:2"}));
    }

    // Into an existing request: it keeps what identifies its row.
    const Ptr<CalcRequest> source(new CalcRequest);
    source->SetSolution(Finished(Solution::kCanceled));
    source->key = "S";
    source->priority = 2;
    source->id = 3;
    source->user = "su";
    const Ptr<CalcRequest> target(new CalcRequest);
    target->key = "T";
    target->priority = 8;
    target->id = 5;
    target->user = "tu";
    CopyMap map;
    // Key, user, priority and id stay the target's, while phase, status, summary and a copy of the
    // solution come from the source. Without a target, as above, all of them are copied.
    EXPECT_TRUE(CopyAs<CalcRequest>(source.get(), &map, target.get()) == target);
    EXPECT_EQ(target->key + target->user, "Ttu");
    EXPECT_EQ(target->priority, 8u);
    EXPECT_EQ(target->id, 5u);
    EXPECT_EQ(target->phase, 3);
    EXPECT_EQ(target->status, -3);
    EXPECT_EQ(target->duration, 12);
    EXPECT_DOUBLE_EQ(target->mass, 7.5);
    ASSERT_TRUE(target->solution && target->solution != source->solution);
    // The map leads from each source object to its copy, for the request and for the solution
    // inside it. The casts bring both sides to the common base pointer.
    EXPECT_EQ(map.at(source.get()), static_cast<Root*>(target.get()));
    EXPECT_EQ(map.at(source->solution.get()), static_cast<Root*>(target->solution.get()));

    // No calculation, none in the copy.
    source->SetSolution(nullptr);
    const Ptr<CalcRequest> bare = CopyAs<CalcRequest>(source.get());
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->solution);
    EXPECT_EQ(bare->phase, -2);
}

TEST_F(CalcRequestTest, PackListOfTheRecommendations)
{
    const Ptr<CalcRequest> r(new CalcRequest);
    // A zero quantity leaves a record out of the list, a negative one does not, so three records
    // give two lines.
    r->solution->recommendations = {Record("0001", "A", 3), Record("0002", "Z", 0), Record("0003", "B", -2)};
    EXPECT_EQ(r->GetInfo(),
              "<root>\n<pack id=\"0001\" name=\"A\" count=\"3\"/>\n<pack id=\"0003\" name=\"B\" count=\"-2\"/>\n"
              "</root>");
    ASSERT_TRUE(r->SetInfo(r->GetInfo()));
    // A reference to the solution's own list, so it shows the result of each later SetInfo. It
    // must not be used once the solution is detached at the end of the test.
    const Solution::Recoms& read = r->solution->recommendations;
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read.front().id + read.front().name, "0001A");
    EXPECT_EQ(read.front().quantity, 3);
    EXPECT_EQ(read.back().id + read.back().name, "0003B");
    EXPECT_EQ(read.back().quantity, -2);
    // The text carries only id, name and count. The type and the trial stay empty; trials come
    // back through LoadRelated.
    EXPECT_FALSE(read.front().type || read.front().solution);

    // Quotes in a name survive as entities.
    r->solution->recommendations = {Record("0001", "say \"hi\"", 1)};
    const std::string quoted = r->GetInfo();
    EXPECT_NE(quoted.find("name=\"say &quot;hi&quot;\""), std::string::npos);
    ASSERT_TRUE(r->SetInfo(quoted));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read.front().name, "say \"hi\"");

    const Long max = std::numeric_limits<Long>::max(), min = std::numeric_limits<Long>::min();
    // The lines are scanned leniently, not parsed as XML: single quotes and a plus sign are
    // accepted, and " 12abc" counts as 12 because reading stops at the first character that is no
    // digit. A missing id is tolerated, but a missing or empty name, or a count that is absent or
    // zero, drops the line.
    const struct {
        const char* line;
        const char* id;
        const char* name;
        Long quantity;  // 0: the line is skipped
    } lines[] = {
        // A name without its closing quote takes the rest of the line.
        {"<pack id=\"7\" count=\"4\" name=\"Open/>", "7", "Open/>", 4},
        // Each attribute from its first occurrence, also inside a name.
        {"<pack id=\"8\" name=\"x count=\"5\" y\" count=\"3\"/>", "8", "x count=", 5},
        {"<pack id='9' name='Q' count='+6'/>", "9", "Q", 6},
        {"<pack name=\"N\" count=\" 12abc\"/>", "", "N", 12},
        // Counts from outside stop at the 32-bit limits.
        {"<pack id=\"1\" name=\"M\" count=\"99999999999\"/>", "1", "M", max},
        {"<pack id=\"1\" name=\"M\" count=\"-99999999999\"/>", "1", "M", min},
        {"<pack id=\"1\" count=\"3\"/>", "", "", 0},
        {"<pack id=\"1\" name=\"\" count=\"3\"/>", "", "", 0},
        {"<pack id=\"1\" name=\"N\"/>", "", "", 0},
        {"<pack id=\"1\" name=\"N\" count=\"0\"/>", "", "", 0},
        {"<pack id=\"1\" name=\"N\" count=\"abc\"/>", "", "", 0},
        {"<pack id=\"1\" count=\"3\" name=", "", "", 0},
        {"<root>", "", "", 0},
        {"", "", "", 0},
    };
    for (const auto& c : lines) {
        // Each call replaces the list, so a skipped line leaves it empty rather than with the
        // previous case's record. The answer is true even when nothing was read.
        ASSERT_TRUE(r->SetInfo(c.line));
        if (c.quantity == 0) {
            EXPECT_TRUE(read.empty()) << c.line;
            continue;
        }
        ASSERT_EQ(read.size(), 1u) << c.line;
        EXPECT_EQ(read.front().id, c.id) << c.line;
        EXPECT_EQ(read.front().name, c.name) << c.line;
        EXPECT_EQ(read.front().quantity, c.quantity) << c.line;
    }

    r->SetSolution(nullptr);
    EXPECT_EQ(r->GetInfo(), "<root>\n</root>");
    EXPECT_FALSE(r->SetInfo("<pack id=\"1\" name=\"N\" count=\"3\"/>"));
}

// A database whose logger's messages stand in its call list, so their order
// against the writes shows.
struct LoggedDatabase : MemoryDatabase {
    // Holds a bare pointer to the database's call list, so it must not receive messages after the
    // database is gone.
    struct Log : RecordingLogger {
        std::vector<std::string>* into = nullptr;
        void Message(const std::string& t, const char* k) override
        {
            into->push_back(std::string("M:") + k + ":" + t);
        }
    };
    LoggedDatabase()
    {
        const Ptr<Log> log(new Log);
        // Must be set before the logger is handed over, as Message uses the pointer without
        // checking it.
        log->into = &calls;
        SetLogger(log);
    }
};

// The user is emptied and the date set to 1, and the tests give a host of their own, so values
// taken over from the saving request can be told from the trial's.
Ptr<Solution> Trial(const std::string& host, Long status = Solution::kPacked)
{
    const Ptr<Solution> t = Finished(status);
    t->host_value = host;
    t->user_value.clear();
    t->task->SetCreateTime(1);
    return t;
}

TEST_F(CalcRequestTest, SavesTheRecommendationsWithTrials)
{
    const Ptr<LoggedDatabase> db(new LoggedDatabase);
    const Ptr<CalcRequest> r(new CalcRequest);
    r->key = "A";
    const Ptr<Solution> s = Finished(Solution::kRecommended);
    // Only the second and fourth records have trials. Rows are numbered by trial, not by record,
    // so these two become A-001 and A-002, while the message counts all four records.
    s->recommendations = {Record("0001", "A", 1), Record("0002", "A", 2, Trial("t2")), Record("0003", "A", 3),
                          Record("0004", "A", -4, Trial("t4", Solution::kRecommendedBelow))};
    r->SetSolution(s);
    ASSERT_TRUE(r->SaveRelated(Ptr<IDatabase>(db.get())));
    EXPECT_EQ(db->calls, (std::vector<std::string>{"M:rec2db:Save 4 records with recommendation to database.",
                                                   "Write:q6d_data", "Write:q6d_data"}));
    ASSERT_EQ(db->rows.size(), 2u);
    const std::vector<std::string> keys = {"A-001", "A-002"}, hosts = {"t2", "t4"};
    const std::vector<Long> statuses = {100, 101};
    for (std::size_t i = 0; i < 2; ++i) {
        const auto row = DynamicCast<CalcRequest>(db->rows[i]);
        ASSERT_TRUE(row && row->solution);
        EXPECT_EQ(row->key, keys[i]);
        EXPECT_EQ(row->phase, 3);
        EXPECT_EQ(row->status, statuses[i]);
        // Eleven columns mean phase 3 without an id, so each trial is written as a new row.
        EXPECT_EQ(row->GetColumns().size(), 11u);
        EXPECT_EQ(row->GetColumns().back(), (ISQL::ColInfo{"date", stDateTime}));
        // The request's user, host and date; the user back in windows-1251.
        EXPECT_EQ(row->GetUser(), kIvanUtf8);
        EXPECT_EQ(row->solution->user_value, Cp(kIvanUtf8));
        EXPECT_EQ(row->GetHost(), "pc1");
        EXPECT_EQ(row->GetDate(), 1700000000u);
        EXPECT_EQ(row->solution->success_min_value, -1);
    }

    // No recommendations: nothing written, nothing said.
    db->calls.clear();
    db->rows.clear();
    r->solution->recommendations.clear();
    EXPECT_TRUE(r->SaveRelated(Ptr<IDatabase>(db.get())));
    EXPECT_TRUE(db->calls.empty());
    // Still in phase 3, where a null database is a failure even with nothing to save. In the
    // phases tried below it is not, since the phase is looked at first.
    EXPECT_FALSE(r->SaveRelated(Ptr<IDatabase>()));

    // Only an attached calculation is saved.
    r->solution->recommendations = {Record("0001", "A", 2, Trial("t1"))};
    for (const Char phase : {0, 1, -1, -2, 2, 4}) {
        r->phase = phase;
        EXPECT_TRUE(r->SaveRelated(Ptr<IDatabase>(db.get())));
        EXPECT_TRUE(r->SaveRelated(Ptr<IDatabase>()));
    }
    EXPECT_TRUE(db->calls.empty());
}

Ptr<ISQL> Row(const std::string& key, const std::string& host)
{
    const Ptr<CalcRequest> row(new CalcRequest);
    row->SetSolution(Trial(host));
    row->key = key;
    // The returned Ptr takes its own share of the object before the local one lets go, so the row
    // survives the function.
    return Ptr<ISQL>(row.get());
}

TEST_F(CalcRequestTest, LoadsTheTrialsBackByKey)
{
    for (const std::string key : {"A", "50%_o'k"}) {
        SCOPED_TRACE(key);
        const Ptr<MemoryDatabase> db(new MemoryDatabase);
        // The rows are out of order and mixed with near misses: a longer key, the bare key without
        // a number, and another key. Only the two that start with the key and a dash may be
        // loaded.
        db->rows = {Row(key + "-002", "h2"), Row(key + "x-001", "no"), Row(key + "-001", "h1"), Row(key, "no"),
                    Row("B-001", "no")};
        // Without escaping, the percent sign in the key would match the X and the underscore
        // itself, and this row would wrongly give the third recommendation a trial.
        if (key != "A") db->rows.push_back(Row("50X_o'k-003", "no"));
        const Ptr<CalcRequest> r(new CalcRequest);
        r->key = key;
        ASSERT_TRUE(r->SetInfo("<pack id=\"1\" name=\"P\" count=\"1\"/>\n<pack id=\"2\" name=\"Q\" count=\"2\"/>\n"
                               "<pack id=\"3\" name=\"R\" count=\"3\"/>"));
        ASSERT_TRUE(r->LoadRelated(Ptr<IDatabase>(db.get())));

        ASSERT_EQ(db->selections.size(), 1u);
        EXPECT_EQ(db->calls.front(), "Read:CalcRequest:key:" + key + "-");
        const Selection& s = db->selections.front();
        EXPECT_EQ(s.column, "key");
        EXPECT_EQ(s.prefix, key + "-");
        EXPECT_TRUE(s.ascending);
        EXPECT_EQ(s.limit, 1000u);
        // As a statement: the quoted column, and the key only as the bound pattern.
        const SqlSelection sql = RenderSelection(*db, s);
        EXPECT_EQ(sql.text, "WHERE \"key\" LIKE ? ESCAPE '!' ORDER BY \"key\" ASC LIMIT 1000");
        EXPECT_EQ(sql.pattern, LikePrefixPattern(key + "-"));

        std::vector<std::string> hosts;
        for (const Recom& rec : r->solution->recommendations) hosts.push_back(rec.solution ? rec.solution->host_value : "-");
        // Trials are handed out in key order, -001 to the first recommendation and -002 to the
        // second. The third finds none left and keeps its null.
        EXPECT_EQ(hosts, (std::vector<std::string>{"h1", "h2", "-"}));
    }
    // Percent sign and underscore each get a '!' in front, the quote passes unchanged because the
    // pattern is bound, and the last percent sign is the wildcard.
    EXPECT_EQ(LikePrefixPattern("50%_o'k-"), "50!%!_o'k-%");

    const Ptr<MemoryDatabase> db(new MemoryDatabase);
    db->rows = {Row("A-001", "h1")};
    const Ptr<CalcRequest> r(new CalcRequest);
    r->SetInfo("<pack id=\"1\" name=\"P\" count=\"1\"/>");
    // The key is still empty here. Neither this refusal nor the later ones reach the database, as
    // the empty call list below shows.
    EXPECT_FALSE(r->LoadRelated(Ptr<IDatabase>(db.get())));
    r->key = "A";
    EXPECT_FALSE(r->LoadRelated(Ptr<IDatabase>()));
    // Only a new request loads.
    r->SetSolution(Finished(Solution::kPacked));
    r->SetInfo("<pack id=\"1\" name=\"P\" count=\"1\"/>");
    for (const Char phase : {1, -1, 3, -2, 2, 4}) {
        r->phase = phase;
        EXPECT_TRUE(r->LoadRelated(Ptr<IDatabase>(db.get())));
    }
    EXPECT_TRUE(db->calls.empty());
    EXPECT_FALSE(r->solution->recommendations.front().solution);
    r->phase = 0;
    // Assigned directly, because SetSolution(nullptr) would also move the phase to -2, and the
    // call would then answer true without trying to load.
    r->solution = nullptr;
    EXPECT_FALSE(r->LoadRelated(Ptr<IDatabase>(db.get())));
}

}  // namespace
