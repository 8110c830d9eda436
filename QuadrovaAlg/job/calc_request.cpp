/*
 * Keeps one calculation as a database row: the column getters read from the attached Solution and
 * the setters write into it, converting texts on the way. The phase decides which columns
 * GetColumns lists and which steps act. SetSolution attaches a result and moves the row to phase
 * 3, the only phase in which SaveRelated writes derived rows. LoadRelated acts only in phase 0, so
 * it has to run before AfterRead, which moves on from that phase. SetInfo rebuilds the
 * recommendation list that LoadRelated then supplies with calculations.
 */
#include "job/calc_request.h"

#include <cmath>
#include <exception>
#include <limits>
#include <sstream>

#include "core/format.h"
#include "core/strings.h"
#include "io/xml.h"
#include "job/recom_text.h"
#include "taskxml/q6d_vocab.h"
#include "taskxml/xml_string.h"

namespace KESL::Q6D {

namespace {

using Col = KESL::ISQL::ColInfo;

// Hands the reader's messages on to the request's logger and notes whether
// any of them was an error: a document read with errors is not attached.
class ReadWatch : public Logger {
public:
    void Error(const std::string& text, const char* key) override
    {
        // Nothing sets this back, so a single error spoils the whole read even if later parts
        // succeed.
        failed = true;
        Logger::Error(text, key);
    }
    void CountError() override
    {
        failed = true;
        Logger::CountError();
    }
    bool failed = false;
};

// The whole seconds of a work time, toward zero; a stored value outside 32
// bits stops at the nearest limit.
Long WholeSeconds(double seconds)
{
    // Only NaN differs from itself. It is caught first because both range tests are false for it
    // and it would reach the cast.
    if (!(seconds == seconds)) return 0;
    if (seconds >= static_cast<double>(std::numeric_limits<Long>::max())) return std::numeric_limits<Long>::max();
    if (seconds <= static_cast<double>(std::numeric_limits<Long>::min())) return std::numeric_limits<Long>::min();
    // The limits are tested before this because casting a double outside the integer's range is
    // undefined. 2.9 gives 2 and -2.9 gives -2.
    return static_cast<Long>(std::trunc(seconds));
}

// The value of the first attr in the line: after it, the delimiter, then up
// to the delimiter's next occurrence or the end of the line.
std::string AttributeOf(const std::string& line, const std::string& attr)
{
    // In id="7" with attr id= the match is at 0, the delimiter at 3, and the value runs from 4 up
    // to the quote at 5, giving 7. Whatever character follows attr is the delimiter, so single
    // quotes work as well.
    const std::size_t at = line.find(attr);
    if (at == std::string::npos) return std::string();
    const std::size_t delimiter = at + attr.size();
    if (delimiter >= line.size()) return std::string();
    const std::size_t start = delimiter + 1;
    const std::size_t end = line.find(line[delimiter], start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

CalcRequest::CalcRequest(Long successMin, Long successMax) : solution(new Solution(successMin, successMax)) {}

// Leaves solution null, so Clone does not build a calculation only to replace it.
CalcRequest::CalcRequest(NoSolution) {}

CalcRequest::~CalcRequest() = default;

CalcRequest::Columns CalcRequest::GetColumns() const
{
    switch (phase) {
    case 0:
        return Columns{{"key", stString},  {"status", stLong}, {"date", stDateTime},  {"data", stBlob},
                       {"user", stString}, {"host", stString}, {"priority", stULong}};
    case 1: return Columns{{"name", stString}, {"status", stLong}, {"priority", stULong}};
    case 2: return Columns{{"status", stLong}, {"duration", stLong}};
    case 3: {
        Columns columns{{"name", stString},     {"status", stLong}, {"data", stBlob}, {"duration", stLong},
                        {"info", stString},     {"volume", stReal}, {"mass", stReal}};
        // A row not stored yet also carries what identifies it.
        if (id == 0) columns.insert(columns.end(), {{"key", stString}, {"user", stString}, {"host", stString},
                                                    {"date", stDateTime}});
        return columns;
    }
    case 4:
        return Columns{{"key", stString},  {"user", stString},    {"host", stString},
                       {"status", stLong}, {"volume", stReal},    {"mass", stReal},
                       {"date", stDateTime}, {"data", stBlob}, {"priority", stULong}};
    default: break;
    }
    // Covers kPhaseUnrunnable and kPhaseNoSolution; a positive phase without a case above gets no
    // columns.
    if (phase < 0) return Columns{{"status", stLong}, {"duration", stLong}, {"info", stString}};
    return Columns{};
}

std::string CalcRequest::GetName() const
{
    if (!solution || !solution->task) return std::string();
    return encoder.Encode(solution->task->GetName());
}

bool CalcRequest::SetName(const std::string& text)
{
    if (!solution || !solution->task) return false;
    solution->task->SetName(encoder.Decode(text));
    return true;
}

std::string CalcRequest::GetData() const
{
    if (!solution) return std::string();
    return SaveObjectToXmlString(*solution, "solution", "1.4");
}

bool CalcRequest::SetData(const std::string& text)
{
    if (!solution) return false;
    // Read into a calculation of its own, so a broken document leaves the
    // request's calculation whole.
    const Ptr<Solution> read(new Solution(solution->success_min_value, solution->success_max_value));
    const Ptr<ReadWatch> watch(new ReadWatch);
    watch->SetLogger(GetLogger() ? GetLogger() : GetFallbackLogger());
    try {
        std::istringstream in(text);
        KESL::XML doc(in, "UTF-8", Ptr<ILogger>(watch.get()));
        doc.adapter = new XMLAdapterQ6D();
        // Setting up the document can already have reported an error, and then nothing is read.
        if (!watch->failed) doc.Read(read.get());
    } catch (const std::exception&) {
        return false;
    }
    if (watch->failed) return false;
    // The whole calculation is exchanged, so a name, user, host, date or recommendation list set
    // on the former one goes with it. Setters whose values must last have to run after this.
    solution = read;
    return true;
}

std::string CalcRequest::GetInfo() const
{
    std::string text = "<root>\n";
    if (solution)
        for (const Solution::Recom& r : solution->recommendations) {
            if (r.quantity == 0) continue;
            // A bare quote in the name would end the value early in AttributeOf, so it is written
            // as an entity that SetInfo turns back. Each pack needs its own line because SetInfo
            // splits at line ends.
            text += "<pack id=\"" + r.id + "\" name=\"" + KESL::ReplaceAll(r.name, "\"", "&quot;") + "\" count=\"" +
                    std::to_string(r.quantity) + "\"/>\n";
        }
    text += "</root>";
    return text;
}

bool CalcRequest::SetInfo(const std::string& text)
{
    if (!solution) return false;
    Solution::Recoms& recoms = solution->recommendations;
    // The old list goes even if the text holds no packs, and its trial calculations with it; the
    // new entries get none here.
    recoms.clear();
    for (const std::string& line : SplitPieces(text, '\n')) {
        Solution::Recom r;
        r.id = AttributeOf(line, "id=");
        r.name = KESL::ReplaceAll(AttributeOf(line, "name="), "&quot;", "\"");
        const std::string count = AttributeOf(line, "count=");
        // The enclosing root lines have neither value and drop out here, as does a pack without a
        // name. An empty id is accepted.
        if (r.name.empty() || count.empty()) continue;
        r.quantity = RecomQuantityOf(count);
        if (r.quantity == 0) continue;
        recoms.push_back(std::move(r));
    }
    return true;
}

std::string CalcRequest::GetUser() const
{
    if (!solution) return user;
    return encoder.Encode(solution->user_value);
}

bool CalcRequest::SetUser(const std::string& text)
{
    // Stored before the test, so GetUser can give the text back even when there is no calculation
    // and the result is false.
    user = text;
    if (!solution) return false;
    solution->user_value = encoder.Decode(text);
    return true;
}

std::string CalcRequest::GetHost() const { return solution ? solution->host_value : std::string(); }

bool CalcRequest::SetHost(const std::string& text)
{
    if (!solution) return false;
    solution->host_value = text;
    return true;
}

DateTime CalcRequest::GetDate() const
{
    if (!solution || !solution->task) return DateTime(0);
    return DateTime(solution->task->GetCreateTime());
}

bool CalcRequest::SetDate(const DateTime& time)
{
    if (!solution || !solution->task) return false;
    solution->task->SetCreateTime(time.value);
    return true;
}

bool CalcRequest::AfterRead()
{
    if (!solution) return false;
    duration = 0;
    volume = 0.0;
    mass = 0.0;
    if (solution->IsReady()) {
        phase = kPhaseRead;
        status = kStatusRunnable;
    } else {
        phase = kPhaseUnrunnable;
        status = kStatusUnrunnable;
    }
    return true;
}

void CalcRequest::SetSolution(const Ptr<Solution>& calculation)
{
    if (!calculation) {
        solution = nullptr;
        phase = kPhaseNoSolution;
        status = kStatusFailed;
        return;
    }
    solution = calculation;
    phase = kPhaseAttached;
    switch (calculation->status_value) {
    case Solution::kRecommendedBelow: status = kStatusBelow; break;
    case Solution::kRecommendedAbove: status = kStatusAbove; break;
    case Solution::kCanceled: status = kStatusCanceled; break;
    case Solution::kFailed: status = kStatusFailed; break;
    // A calculation status other than the four above counts as done.
    default: status = kStatusDone; break;
    }
    duration = WholeSeconds(calculation->GetWorkTime());
    // A mean fill of 0.75 becomes 75.0.
    volume = calculation->GetMeanVolumeFill() * 100.0;
    mass = calculation->GetTotalTonnage();
    // The mark for unlimited, -1.0, must not be scaled, or it would turn into an ordinary value of
    // -0.001. A total of 2500 becomes 2.5.
    if (mass != -1.0) mass *= 0.001;
}

std::string CalcRequest::RelatedKey(const std::string& key, ULong n)
{
    // Three digits are the minimum, not a limit: 7 gives -007 and 1000 gives -1000. LoadRelated
    // builds its search text with the same dash.
    return key + FormatC(16, "-%03d", static_cast<int>(n));
}

bool CalcRequest::SaveRelated(const Ptr<KESL::IDatabase>& db)
{
    if (phase != kPhaseAttached) return true;
    if (!solution || !db) return false;
    const Solution::Recoms& recoms = solution->recommendations;
    if (ILogger* log = db->EffectiveLogger(); log && !recoms.empty())
        log->MessageF("rec2db", "Save %d records with recommendation to database.", static_cast<int>(recoms.size()));
    ULong n = 0;
    for (const Solution::Recom& r : recoms) {
        if (!r.solution) continue;
        const Ptr<CalcRequest> row(new CalcRequest(solution->success_min_value, solution->success_max_value));
        // This has to come before the setters below, which write into the attached calculation.
        // That is the recommendation's own object, not a copy, so its date, user and host change
        // too.
        row->SetSolution(r.solution);
        // The number grows only for recommendations with a calculation: if the second of three has
        // none, the rows are K-001 and K-002.
        row->key = RelatedKey(key, ++n);
        row->SetDate(GetDate());
        row->SetUser(GetUser());
        row->SetHost(GetHost());
        db->Write(Ptr<KESL::ISQL>(row.get()));
    }
    return true;
}

bool CalcRequest::LoadRelated(const Ptr<KESL::IDatabase>& db)
{
    if (phase != kPhaseNew) return true;
    if (!solution || key.empty() || !db) return false;
    // The key goes as a value, matched literally; it never enters a statement.
    const KESL::Selection selection{"key", key + "-", true, kRelatedLimit};
    Ptr<StorageData> element = db->Read(TypeId(), selection);
    for (Solution::Recom& r : solution->recommendations) {
        // Records are handed out in the order Read returned them, one to a recommendation, until
        // either list ends. A record of another type still uses up its turn.
        if (!element) break;
        Ptr<Root> record;
        // Anything but a request leaves its recommendation as it is.
        if (element->GetRootRef(record))
            if (const Ptr<CalcRequest> row = DynamicCast<CalcRequest>(record)) r.solution = row->solution;
        element = element->Next();
    }
    return true;
}

Root* CalcRequest::Clone(CopyMap* map, Root* target) const
{
    // A new copy leaves without a reference: the caller takes it over.
    KESL::CloneTarget<CalcRequest> made(*this, map, target, NoSolution{});
    CalcRequest* copy = made.get();
    if (!made.Reused()) {
        copy->id = id;
        copy->key = key;
        copy->priority = priority;
        copy->user = user;
    }
    copy->phase = phase;
    copy->volume = volume;
    copy->mass = mass;
    copy->status = status;
    copy->duration = duration;
    // If the target is this request itself, copying would swap its calculation for a duplicate and
    // leave other holders with the old one.
    if (copy != this) copy->solution = KESL::CopyAs<Solution>(solution.get(), map);
    return made.Record();
}

}  // namespace KESL::Q6D
