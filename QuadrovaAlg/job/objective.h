#pragma once
// The calculation job: the task being edited, the algorithm settings, the
// calculations and reports of the open document, and the default parts a new
// task starts from. It makes new vehicles, items, calculations and reports
// but never inserts them anywhere: the caller decides where they go.
#include <functional>
#include <list>
#include <memory>
#include <set>
#include <string>

#include "core/fields.h"
#include "core/method.h"
#include "core/storage.h"
#include "core/types.h"
#include "io/container.h"
#include "io/text_refusal.h"
#include "job/job_io.h"
#include "job/report_if.h"
#include "job/task.h"
#include "model/item_if.h"
#include "model/item_list.h"
#include "model/pack_alg_if.h"
#include "model/vehicle_if.h"
#include "model/vehicle_list.h"

namespace KESL {
class XML;
}

namespace KESL::Q6D {

class Solution;

// What a document or a job operation is about.
using PartKind = Char;
inline constexpr PartKind kPartData = 0;
inline constexpr PartKind kPartAlg = 1;
inline constexpr PartKind kPartVehicles = 2;
inline constexpr PartKind kPartItems = 4;
inline constexpr PartKind kPartResults = 5;
inline constexpr PartKind kPartSolution = 6;
inline constexpr PartKind kPartReport = 7;
inline constexpr PartKind kPartPlan = 8;

// Verdicts of the pre-calculation check.
inline constexpr Byte kCheckOk = 0;
inline constexpr Byte kCheckAsk = 1;
inline constexpr Byte kCheckError = 2;

// 0xRRGGBB of the n-th new item (0 for the first): 150 fixed colours in five
// ever darker rounds of 30, then random dark ones (every channel at most 63).
ULong DefaultItemColor(Long n);
inline constexpr Long kFixedItemColors = 150;
// The first of the fixed colours, from the n-th on, that none of the used
// ones (0xRRGGBB) repeats; once they are all used, DefaultItemColor's random
// dark one.
ULong UnusedItemColor(const std::set<ULong>& used, Long n = 0);
// Black or white (0xRRGGBB), whichever stands out more from the background
// 0xRRGGBB by relative luminance: text written on an item's colour in it
// keeps a contrast of at least 4.5:1 on every colour.
ULong ReadableTextColor(ULong background);

class Objective : public virtual KESL::IMethod, public virtual KESL::IStorage {
public:
    // Calculations and reports, in document order; an entry may be empty.
    using Entries = std::list<Ptr<KESL::IStorage>>;

    // An empty task with empty vehicle and item lists, and the default
    // algorithm when one can be made.
    Objective();
    ~Objective() override;

    KESL_CLASS_HEAD(Objective, "Objective")

    // Back to the starting state: default algorithm, no entries, the task's
    // lists emptied and then filled with copies of the default parts.
    virtual void New();
    // After a whole job was read: whatever is missing is made, and the item
    // numbering starts again.
    bool AfterRead() override;
    // No entries, and the task (if any) holds no vehicle and no item entry,
    // whatever their quantities.
    virtual bool IsEmpty() const;
    // Makes the algorithm when missing, then resets it to its defaults. When
    // none can be made the job stays without one (and Check says "no_alg").
    virtual void SetDefaultAlg();
    // The algorithm's level; 4 without algorithm.
    virtual Char GetSpeed() const;
    // False without algorithm.
    virtual bool SetSpeed(const Char& level);

    // The task's own lists; empty without a task.
    virtual Ptr<VehicleList> GetVehicles() const;
    virtual Ptr<ItemList> GetItems() const;
    // A vehicle of the kind (defaults, or a copy of the source) with the
    // name; empty for an unknown kind.
    virtual Ptr<IVehicle> NewVehicle(const VehicleKind& kind, const std::string& name, const Ptr<IVehicle>& source);
    // item01, item02, ...: 1000 mm cubes of 1 kg, quantity 1, in the next
    // default colour.
    virtual Ptr<IItem3d> NewItem();
    // A ready calculation over copies of the task (confirmed, status 3,
    // named) and of the algorithm.
    virtual Ptr<Solution> NewSolution(const char* name);
    // A new report with the name; empty when no report class is registered.
    virtual Ptr<IReport> NewReport(const char* name);
    virtual void AddSolution(const Ptr<Solution>& solution);
    virtual void AddReport(const Ptr<IReport>& report);

    // A new job holding a copy of one part of this one (kind 6: the given
    // calculation, or the last entry without one).
    virtual Ptr<Objective> ExtractPart(const PartKind& kind, const Ptr<Solution>& solution) const;
    // Takes one part of the other job: 0 the whole job as a copy, 1 a copy of
    // its algorithm, 2 and 4 its very vehicles or items appended, 5 copies of
    // its entries appended; other kinds change nothing.
    virtual void MergePart(const PartKind& kind, const Ptr<Objective>& other);

    // Documents. Load chooses the reader by the file's first bytes (kind 0
    // takes whatever the document holds), Save the writer by the extension
    // and the mode (2 with "xml": the loading plan). Both answer a result
    // code and never throw. A read that fails leaves the job as it was; a
    // write that fails leaves the file the user had.
    virtual StreamResult Load(const char* path, const PartKind& kind);
    virtual StreamResult Save(const char* path, const PartKind& kind, const Ptr<Solution>& solution, const Long& mode);
    virtual StreamResult LoadBinary(const char* path, const PartKind& kind);
    virtual StreamResult ReadXml(const char* path, const PartKind& kind);
    // The same of a document already in memory (windows-1251 unless it
    // declares its encoding or is UTF-8 beyond ASCII).
    StreamResult ReadXmlText(const std::string& document, const PartKind& kind);
    virtual StreamResult ReadText(const char* path, const PartKind& kind);
    virtual StreamResult ReadQ6dXml(const char* path, const PartKind& kind);
    virtual StreamResult ReadUnknown(const char* path, const PartKind& kind);
    virtual StreamResult WriteXml(const char* path, const PartKind& kind, const Ptr<Solution>& solution);
    virtual StreamResult WriteText(const char* path, const PartKind& kind, const Ptr<Solution>& solution);
    virtual StreamResult WriteQ6dXml(const char* path, const PartKind& kind, const Ptr<Solution>& solution);
    // The default parts from and to folder + "/def_alg.xml", "/def_veh.xml"
    // and "/def_itm.xml" (kind 0: all three). A file that does not read
    // leaves no default part of its kind; nothing is reported.
    virtual void LoadDefaults(const char* folder, const PartKind& kind);
    // One default part (1, 2 or 4) from the bytes of its document, read by
    // the caller; empty bytes or a document that does not read leave none.
    void LoadDefaultPart(const PartKind& kind, const std::string& document);
    virtual void SaveDefaults(const char* folder, const PartKind& kind);

    // Why the last Load refused an item text, where the text shows it;
    // empty after a Load that read one, or a document of another form.
    const TextRefusal& GetTextRefusal() const { return text_refusal_; }

    // Containers open through this decoder; the default one opens none.
    const Ptr<ContainerDecoder>& GetContainerDecoder() const { return decoder_; }
    void SetContainerDecoder(const Ptr<ContainerDecoder>& decoder) { decoder_ = decoder; }

    // Whether the task can be calculated: kCheckOk, kCheckAsk or kCheckError
    // with a code and an English message for the first finding. A given
    // calculation stands in for missing vehicles. The outputs may be null
    // and are written only with a finding.
    virtual Byte Check(const Ptr<Solution>& solution, std::string* code, std::string* message) const;

    // Into a job target, else into a new job: entries, algorithm and task
    // through the map, the default parts as fresh copies, and the counters.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    const Ptr<IQuadrova>& GetAlg() const { return alg_; }
    void SetAlg(const Ptr<IQuadrova>& alg) { alg_ = alg; }
    const Ptr<ITask>& GetTask() const { return task_; }
    void SetTask(const Ptr<ITask>& task) { task_ = task; }
    Entries& GetEntries() { return entries_; }
    const Entries& GetEntries() const { return entries_; }

    // The parts a new task starts from; private copies, never shared with
    // the task.
    const Ptr<IQuadrova>& GetDefAlg() const { return def_alg_; }
    void SetDefAlg(const Ptr<IQuadrova>& alg) { def_alg_ = alg; }
    const Ptr<VehicleList>& GetDefVehicles() const { return def_vehicles_; }
    void SetDefVehicles(const Ptr<VehicleList>& vehicles) { def_vehicles_ = vehicles; }
    const Ptr<ItemList>& GetDefItems() const { return def_items_; }
    void SetDefItems(const Ptr<ItemList>& items) { def_items_ = items; }

private:
    Entries entries_;
    Ptr<IQuadrova> alg_;
    Ptr<ITask> task_;
    Ptr<IQuadrova> def_alg_;
    Ptr<VehicleList> def_vehicles_;
    Ptr<ItemList> def_items_;
    // Items made since the job was built, renewed or read; they number the
    // names. The colour counter is the index of the next default colour.
    ULong item_counter_ = 0;
    ULong color_counter_ = 0;
    TextRefusal text_refusal_;
    // The document's object, of the found kind, read into new objects and
    // taken over only when the adapter reported no error.
    StreamResult ReadOpened(KESL::XML& doc, const unsigned& errors, const PartKind& found);
    // The asked part of a whole job read on its own.
    StreamResult TakePart(const PartKind& kind, const Ptr<Objective>& whole);
    void LoadDefault(const char* folder, const PartKind& kind);
    // The part read, or none of its kind where the read answered a failure.
    void TakeDefault(const PartKind& kind, const StreamResult& r, const Objective& read);
    // An engine document through the reader open makes; readWhole reads the
    // same document as a whole job, for a part asked of one.
    StreamResult ReadXmlDocument(const PartKind& kind,
                                 const std::function<std::unique_ptr<KESL::XML>(const Ptr<ILogger>&)>& open,
                                 const std::function<StreamResult(Objective&)>& readWhole);
    void SaveDefault(const char* folder, const PartKind& kind);
    Ptr<ContainerDecoder> decoder_ = MakePtr<ContainerDecoder>();

public:
    // "alg" takes only an algorithm and "tsk" only a task (else refused, the
    // member kept); an entry that is no stored object reads as empty.
    KESL_STORAGE_BEGIN(Objective, KESL::IStorage)
    KESL_FIELD_REF_AT(alg, o.alg_)
    KESL_FIELD_REF_AT(tsk, o.task_)
    KESL_FIELD_LIST_AT(solutions, Entries, o.entries_)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
