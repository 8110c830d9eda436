#include <functional>
#include <memory>
#include <sstream>
#include <string_view>

#include "io/atomic_file.h"
#include "io/txt.h"
#include "io/xml.h"
#include "job/job_io.h"
#include "job/objective.h"
#include "job/solution.h"
#include "job/x3d.h"
#include "taskxml/q6d_vocab.h"

namespace KESL::Q6D {

namespace {

// A document of a known form that is cut short or not well-formed; a
// failure code of its own, beside the ones the result type names.
constexpr StreamResult kStreamDamaged = static_cast<StreamResult>(6);

// The version the item text is written in.
constexpr const char* kTextVersion = "1.4";

// Counts the errors an adapter reports, handing every message on. The
// adapters report damage as keyed errors and carry on; a document that
// caused any is not taken.
class DocumentLog : public Logger {
public:
    void Error(const std::string& text, const char* key) override
    {
        ++errors;
        // A document of another kind, not a damaged one of ours.
        if (key && std::string_view(key) == "XMLFormatErrorRoot") ++foreign;
        Logger::Error(text, key);
    }
    unsigned errors = 0;
    unsigned foreign = 0;
};

Ptr<DocumentLog> NewLog(const Logger& job)
{
    Ptr<DocumentLog> log(new DocumentLog);
    if (ILogger* outer = job.EffectiveLogger()) log->SetLogger(Ptr<ILogger>(outer));
    return log;
}

void InstallPlugin(XML& doc, const Ptr<DocumentLog>& log)
{
    Ptr<XMLAdapterQ6D> plugin(new XMLAdapterQ6D);
    plugin->SetLogger(Ptr<ILogger>(log));
    doc.adapter = Ptr<IXMLAdapter>(plugin);
}

void ThrowOnErrors(const unsigned& errors)
{
    if (errors) throw kStreamIoError;
}

// A document that read with errors is damaged: cut short, not well-formed,
// or holding what its own form cannot.
void ThrowOnReadErrors(const unsigned& errors)
{
    if (errors) throw kStreamDamaged;
}

void ThrowOnOpenErrors(const DocumentLog& log)
{
    if (log.foreign) throw kStreamBadFormat;
    ThrowOnReadErrors(log.errors);
}

template <class List>
void CommitEntries(List& target, List& read)
{
    // The list object stays the one its holders know; only its entries change.
    static_cast<std::list<typename List::value_type>&>(target).swap(read);
}

std::string DefaultPath(const char* folder, const char* name) { return std::string(folder ? folder : "") + name; }

}  // namespace

StreamResult Objective::Load(const char* path, const PartKind& kind)
{
    text_refusal_ = TextRefusal();
    try {
        DocumentForm form = DocumentForm::Unknown;
        const StreamResult sniffed = SniffDocument(path ? path : "", form);
        if (sniffed != kStreamOk) return sniffed;
        switch (form) {
        case DocumentForm::Container: return LoadBinary(path, kind);
        case DocumentForm::EngineXml: return ReadXml(path, kind);
        case DocumentForm::PlanXml: return ReadQ6dXml(path, kind);
        case DocumentForm::Text: return ReadText(path, kind);
        case DocumentForm::Unknown: break;
        }
        return ReadUnknown(path, kind);
    } catch (...) {
        return kStreamIoError;
    }
}

StreamResult Objective::TakePart(const PartKind& kind, const Ptr<Objective>& whole)
{
    // Left open for kinds 6 and 7 by the merge, which takes neither: a
    // calculation asked of a whole job is its last one, taken as a solution
    // document would be read (the only entry afterwards); a report cannot be
    // asked of it.
    if (kind == kPartReport) return kStreamWrongKind;
    if (kind == kPartSolution) {
        Ptr<Solution> last;
        if (!whole->GetEntries().empty()) last = DynamicCast<Solution>(whole->GetEntries().back());
        if (!last) return kStreamWrongKind;
        entries_.clear();
        AddSolution(last);
        return StreamReadKind(kind);
    }
    MergePart(kind, whole);
    return StreamReadKind(kind);
}

StreamResult Objective::ReadXml(const char* path, const PartKind& kind)
{
    const std::string name = path ? path : "";
    return ReadXmlDocument(
        kind, [&name](const Ptr<ILogger>& log) { return std::make_unique<XML>(name, IOF::kIn, "", "", "windows-1251", log); },
        [path](Objective& whole) { return whole.ReadXml(path, kPartData); });
}

StreamResult Objective::ReadXmlText(const std::string& document, const PartKind& kind)
{
    // The stream outlives the reader that borrows it.
    std::istringstream in(document);
    const std::string encoding = XML::TextEncoding(document, "windows-1251");
    return ReadXmlDocument(
        kind, [&](const Ptr<ILogger>& log) { return std::make_unique<XML>(in, encoding, log); },
        [&document](Objective& whole) { return whole.ReadXmlText(document, kPartData); });
}

StreamResult Objective::ReadXmlDocument(const PartKind& kind,
                                        const std::function<std::unique_ptr<XML>(const Ptr<ILogger>&)>& open,
                                        const std::function<StreamResult(Objective&)>& readWhole)
{
    try {
        const Ptr<DocumentLog> log = NewLog(*this);
        StreamResult answer = kStreamOk;
        {
            const std::unique_ptr<XML> doc = open(Ptr<ILogger>(log));
            if (!doc->IsOpen()) return kStreamCannotOpen;
            InstallPlugin(*doc, log);
            ThrowOnOpenErrors(*log);
            const PartKind found = KindOfObjectName(doc->GetObjectName());
            if (found == kUnknownObjectName) return kStreamBadFormat;
            if (kind != kPartData && found != kPartData && found != kind) return kStreamWrongKind;
            if (kind == kPartData || found != kPartData) return ReadOpened(*doc, log->errors, found);
        }
        // A part of a whole job: the whole document into a job of its own,
        // the part taken from there.
        Ptr<Objective> whole(new Objective);
        answer = readWhole(*whole);
        if (answer < -8 || answer > 0) return answer;
        return TakePart(kind, whole);
    } catch (StreamResult r) {
        return r;
    } catch (...) {
        return kStreamIoError;
    }
}

StreamResult Objective::ReadOpened(XML& doc, const unsigned& errors, const PartKind& found)
{
    // Everything is read into objects of its own and taken over only when the
    // document read without error, so a damaged one leaves the job as it was.
    switch (found) {
    case kPartData: {
        Ptr<Objective> read(new Objective);
        doc.Read(read.get());
        ThrowOnReadErrors(errors);
        alg_ = read->alg_;
        task_ = read->task_;
        entries_.swap(read->entries_);
        AfterRead();
        break;
    }
    case kPartAlg: {
        if (!alg_) return kStreamWrongKind;
        const Ptr<IQuadrova> read = KESL::CopyAs<IQuadrova>(alg_);
        const Ptr<IStorage> stored = DynamicCast<IStorage>(read);
        if (!stored) return kStreamWrongKind;
        doc.Read(stored.get());
        ThrowOnReadErrors(errors);
        read->Clone(nullptr, alg_.get());
        break;
    }
    case kPartVehicles: {
        const Ptr<VehicleList> list = GetVehicles();
        if (!list) return kStreamWrongKind;
        Ptr<VehicleList> read(new VehicleList);
        doc.Read(read.get());
        ThrowOnReadErrors(errors);
        CommitEntries(*list, *read);
        break;
    }
    case kPartItems: {
        const Ptr<ItemList> list = GetItems();
        if (!list) return kStreamWrongKind;
        Ptr<ItemList> read(new ItemList);
        doc.Read(read.get());
        ThrowOnReadErrors(errors);
        CommitEntries(*list, *read);
        break;
    }
    case kPartResults: return kStreamUnsupported;
    case kPartSolution: {
        Ptr<Solution> read(new Solution);
        doc.Read(read.get());
        ThrowOnReadErrors(errors);
        entries_.clear();
        AddSolution(read);
        break;
    }
    default: return kStreamWrongKind;
    }
    return StreamReadKind(found);
}

StreamResult Objective::LoadBinary(const char* path, const PartKind& kind)
{
    try {
        if (kind != kPartData) {
            Ptr<Objective> whole(new Objective);
            whole->SetContainerDecoder(decoder_);
            const StreamResult r = whole->LoadBinary(path, kPartData);
            if (r != kStreamOk && r != StreamReadKind(kind)) return kStreamWrongKind;
            return TakePart(kind, whole);
        }
        std::string xml;
        const ContainerDecoder none;
        const StreamResult r = ReadContainerFile(path ? path : "", decoder_ ? *decoder_ : none, xml);
        if (r != kStreamOk) return r;
        const Ptr<DocumentLog> log = NewLog(*this);
        std::istringstream in(xml);
        xml.clear();
        // The encoding is the one the document declares.
        XML doc(in, "", Ptr<ILogger>(log));
        InstallPlugin(doc, log);
        ThrowOnOpenErrors(*log);
        const PartKind found = KindOfObjectName(doc.GetObjectName());
        // Left open: a container declaring a part is read as a document of
        // that part is; any other object reads nothing and answers -kUnknownObjectName, which
        // callers take as a failure.
        if (found == kUnknownObjectName) return StreamReadKind(found);
        return ReadOpened(doc, log->errors, found);
    } catch (StreamResult r) {
        return r;
    } catch (...) {
        return kStreamIoError;
    }
}

StreamResult Objective::ReadText(const char* path, const PartKind&)
{
    try {
        const Ptr<DocumentLog> log = NewLog(*this);
        TXT doc(path ? path : "", IOF::kIn, "", "");
        if (!doc.IsOpen()) return kStreamCannotOpen;
        doc.SetLogger(Ptr<ILogger>(log));
        // The item text is the program's own form: what it does not hold
        // as the writer wrote it is damage, never skipped.
        doc.SetStrictTables(true);
        const std::string items = ObjectKindName(static_cast<Byte>(kPartItems));
        // A header line without its line end is whole when it names the
        // version the program writes; the file may end there, with no item.
        if (doc.HeaderCut() && (doc.GetObjectName() != items || doc.GetVersion() != kTextVersion)) {
            text_refusal_ = TextRefusal{1, 1, "cut_line", {"1", "1"}};
            return kStreamDamaged;
        }
        if (doc.GetObjectName() != items) {
            text_refusal_ = TextRefusal{1, 1, "not_items", {"1", "1", doc.GetObjectName()}};
            return kStreamBadFormat;
        }
        const Ptr<ItemList> list = GetItems();
        if (!list) return kStreamWrongKind;
        Ptr<ItemList> read(new ItemList);
        doc.Read(read.get());
        // One table: rows past the count it announces are no part of it.
        if (!log->errors) doc.RefuseMore();
        if (log->errors) {
            text_refusal_ = doc.Refusal();
            return kStreamDamaged;
        }
        CommitEntries(*list, *read);
        // The items, as every reader answers the part it read: an item text
        // is never a whole job.
        return StreamReadKind(kPartItems);
    } catch (StreamResult r) {
        return r;
    } catch (...) {
        return kStreamIoError;
    }
}

StreamResult Objective::ReadQ6dXml(const char* path, const PartKind& kind)
{
    try {
        X3D doc(path ? path : "", IOF::kIn, "", "UTF-8");
        if (!doc.IsOpen()) return kStreamCannotOpen;
        CallHold hold(this);
        return static_cast<StreamResult>(doc.Read(kind, Ptr<Root>(this), Ptr<IStorage>()));
    } catch (...) {
        return kStreamIoError;
    }
}

StreamResult Objective::ReadUnknown(const char*, const PartKind&) { return kStreamBadFormat; }

StreamResult Objective::Save(const char* path, const PartKind& kind, const Ptr<Solution>& solution, const Long& mode)
{
    try {
        Ptr<Solution> calculation = solution;
        if (kind == kPartSolution && !calculation) calculation = NewSolution("Solution");
        const std::string name = path ? path : "";
        if (name.size() < 5 || name[name.size() - 4] != '.') return kStreamBadName;
        const std::string ext = name.substr(name.size() - 3);
        if (ext.compare(0, 2, "q6") == 0) return WriteXml(path, kind, calculation);
        if (ext == "xml") return mode == 2 ? WriteQ6dXml(path, kind, calculation) : WriteXml(path, kind, calculation);
        if (ext == "txt") return WriteText(path, kind, calculation);
        return kStreamUnsupported;
    } catch (...) {
        return kStreamIoError;
    }
}

StreamResult Objective::WriteXml(const char* path, const PartKind& kind, const Ptr<Solution>& solution)
{
    try {
        // Borrowed for the call: the job may be held by nothing.
        CallHold hold(this);
        Ptr<IStorage> object;
        switch (kind) {
        case kPartData: object = Ptr<IStorage>(this); break;
        case kPartAlg: object = DynamicCast<IStorage>(alg_); break;
        case kPartVehicles: object = Ptr<IStorage>(GetVehicles()); break;
        case kPartItems:
            // Self-contained items: an item document needs no type list.
            if (const Ptr<ItemList> items = GetItems()) object = Ptr<IStorage>(items->ToItem3dImplList());
            break;
        case kPartResults: return kStreamUnsupported;
        case kPartSolution:
            if (solution)
                object = Ptr<IStorage>(solution);
            else if (!entries_.empty())
                object = Ptr<IStorage>(DynamicCast<Solution>(entries_.front()));
            break;
        default: return kStreamWrongKind;
        }
        if (!object) return kStreamWrongKind;
        const Ptr<DocumentLog> log = NewLog(*this);
        // The document the user had stays until the new one is complete;
        // one that fails on the way is dropped with its partial file.
        FileReplacement file(path ? path : "");
        if (!file.IsOpen()) return kStreamCannotOpen;
        {
            XML doc(file.Stream(), ObjectKindName(static_cast<Byte>(kind)), "1.4", "UTF-8", Ptr<ILogger>(log));
            InstallPlugin(doc, log);
            doc.Write(object.get());
            doc.Close();
        }
        ThrowOnErrors(log->errors);
        if (!file.Commit()) return kStreamCannotOpen;
        return kStreamOk;
    } catch (StreamResult r) {
        return r;
    } catch (...) {
        return kStreamIoError;
    }
}

StreamResult Objective::WriteText(const char* path, const PartKind& kind, const Ptr<Solution>&)
{
    try {
        if (kind != kPartItems) return kStreamUnsupported;
        const Ptr<ItemList> items = GetItems();
        if (!items) return kStreamWrongKind;
        const Ptr<DocumentLog> log = NewLog(*this);
        FileReplacement file(path ? path : "");
        if (!file.IsOpen()) return kStreamCannotOpen;
        {
            TXT doc(file.Stream(), ObjectKindName(static_cast<Byte>(kPartItems)), kTextVersion);
            doc.SetLogger(Ptr<ILogger>(log));
            doc.Write(items.get());
            doc.Close();
        }
        ThrowOnErrors(log->errors);
        if (!file.Commit()) return kStreamCannotOpen;
        return kStreamOk;
    } catch (StreamResult r) {
        return r;
    } catch (...) {
        return kStreamIoError;
    }
}

StreamResult Objective::WriteQ6dXml(const char* path, const PartKind& kind, const Ptr<Solution>& solution)
{
    try {
        // Every byte of the file goes through the checked writes of the
        // replacement.
        FileReplacement file(path ? path : "");
        if (!file.IsOpen()) return kStreamCannotOpen;
        Byte answer = kStreamOk;
        {
            X3D doc(file.Stream(), "2.0", "UTF-8");
            CallHold hold(this);
            answer = doc.Write(kind, Ptr<Root>(this), Ptr<IStorage>(solution));
            doc.Close();
        }
        if (answer != kStreamOk) return static_cast<StreamResult>(answer);
        if (!file.Commit()) return kStreamCannotOpen;
        return kStreamOk;
    } catch (...) {
        return kStreamIoError;
    }
}

void Objective::LoadDefaults(const char* folder, const PartKind& kind)
{
    try {
        LoadDefault(folder, kind);
    } catch (...) {
        // A default part that cannot be read is simply absent.
    }
}

void Objective::LoadDefault(const char* folder, const PartKind& kind)
{
    if (kind == kPartData) {
        LoadDefault(folder, kPartAlg);
        LoadDefault(folder, kPartVehicles);
        LoadDefault(folder, kPartItems);
        return;
    }
    const char* file = kind == kPartAlg ? "/def_alg.xml" : kind == kPartVehicles ? "/def_veh.xml" : "/def_itm.xml";
    Ptr<Objective> read(new Objective);
    const StreamResult r = read->ReadXml(DefaultPath(folder, file).c_str(), kind);
    TakeDefault(kind, r, *read);
}

void Objective::LoadDefaultPart(const PartKind& kind, const std::string& document)
{
    try {
        if (kind != kPartAlg && kind != kPartVehicles && kind != kPartItems) return;
        Ptr<Objective> read(new Objective);
        // Nothing to read is no part at all.
        const StreamResult r = document.empty() ? kStreamCannotOpen : read->ReadXmlText(document, kind);
        TakeDefault(kind, r, *read);
    } catch (...) {
        // A default part that cannot be read is simply absent.
    }
}

void Objective::TakeDefault(const PartKind& kind, const StreamResult& r, const Objective& read)
{
    const bool ok = r == 0 || r == -kind;
    switch (kind) {
    case kPartAlg: def_alg_ = ok ? read.GetAlg() : Ptr<IQuadrova>(); break;
    case kPartVehicles: def_vehicles_ = ok ? read.GetVehicles() : Ptr<VehicleList>(); break;
    case kPartItems: def_items_ = ok ? read.GetItems() : Ptr<ItemList>(); break;
    default: break;
    }
}

void Objective::SaveDefaults(const char* folder, const PartKind& kind)
{
    try {
        SaveDefault(folder, kind);
    } catch (...) {
        // Defaults are saved as far as they can be; nothing is reported.
    }
}

void Objective::SaveDefault(const char* folder, const PartKind& kind)
{
    switch (kind) {
    case kPartData:
        SaveDefault(folder, kPartAlg);
        SaveDefault(folder, kPartVehicles);
        SaveDefault(folder, kPartItems);
        break;
    case kPartAlg:
        def_alg_ = KESL::CopyAs<IQuadrova>(alg_);
        WriteXml(DefaultPath(folder, "/def_alg.xml").c_str(), kind, Ptr<Solution>());
        break;
    case kPartVehicles:
        def_vehicles_ = KESL::CopyAs<VehicleList>(GetVehicles());
        WriteXml(DefaultPath(folder, "/def_veh.xml").c_str(), kind, Ptr<Solution>());
        break;
    case kPartItems:
        def_items_ = KESL::CopyAs<ItemList>(GetItems());
        WriteXml(DefaultPath(folder, "/def_itm.xml").c_str(), kind, Ptr<Solution>());
        break;
    default: break;
    }
}

}  // namespace KESL::Q6D
