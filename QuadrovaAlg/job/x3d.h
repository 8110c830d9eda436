#pragma once
// The result and plan XML: the export of a finished calculation, with the
// task's items, and per loaded vehicle the vehicle, its blocks in loading
// order and the groups the packing formed. Built from the object model in
// one routine, not from stored fields; the vehicle element is the task
// vocabulary's. Never read back.
#include <cstdint>
#include <map>
#include <string>

#include <libxml/tree.h>

#include "core/root.h"
#include "core/storage.h"
#include "core/types.h"
#include "io/xml.h"
#include "model/item_if.h"
#include "taskxml/q6d_vocab.h"

namespace KESL::Q6D {

class ITask;
class PackResult;
class PackResultElement;

// The object kind of the loading plan.
inline constexpr Char kPlanKind = 8;

class X3D : public KESL::XML {
public:
    // Item -> its number in the plan; 0 for an item the plan does not list.
    using ItemNumbers = std::map<Ptr<IItem>, ULong, ItemIdentityLess>;

    // An engine XML document whose root (in write mode) is "q6d", without an
    // object name, with the task vocabulary installed.
    X3D(const std::string& path, int mode, const std::string& version, const std::string& encoding);
    // Writing into a caller's stream, which must outlive the document.
    X3D(std::ostream& out, const std::string& version, const std::string& encoding);
    ~X3D() override;

    // Kind 8 and a calculation (Solution): appends its "result" element; 0.
    // 3 without a document or root, 5 for another kind or no calculation
    // (nothing written).
    // The job is not consulted.
    Byte Write(const Char& kind, const Ptr<Root>& job, const Ptr<IStorage>& object);
    // Plans are not read: always 5.
    Byte Read(const Char& kind, const Ptr<Root>& job, const Ptr<IStorage>& object);
    // One "item" of the plan, numbered next (which then goes up by one); null
    // for an empty item.
    xmlNodePtr WriteItem(const Ptr<IItem3d>& item, xmlNodePtr parent, ItemNumbers& numbers, ULong& next);
    // What Write appends for a calculation of that task (may be null) and
    // result; 3 without a document or root.
    Byte WriteResult(const ITask* task, const PackResult& result);

private:
    void WriteScheme(const PackResultElement& element, xmlNodePtr plan, ItemNumbers& numbers);

    Ptr<XMLAdapterQ6D> plugin_;
};

}  // namespace KESL::Q6D
