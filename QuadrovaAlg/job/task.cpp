#include "job/task.h"

#include "core/format.h"
#include "core/method.h"
#include "model/item_list_counts.h"

namespace KESL::Q6D {

TaskSimple::TaskSimple()
    : vlist(new VehicleList), tlist(new ItemTypeList), ilist(new ItemList), create_time(CurrentTime())
{
    // Reseeded at every task: the genetic tuning relies on a new task
    // restarting the thread's sequence.
    SRand(CurrentTime());
    key = FormatC(16, "%08X", static_cast<unsigned>(Rand()));
}

std::string TaskSimple::GetTestName() const
{
    if (!ilist || !vlist) return "";
    // Printed as the signed numbers they always were.
    return FormatC(64, "v/i/t=%d/%03d/%03d", static_cast<int>(vlist->size()), static_cast<int>(CountItems(*ilist)),
                   static_cast<int>(CountActiveElements(*ilist, false)));
}

void TaskSimple::Clear()
{
    if (vlist) vlist->Clear();
    if (ilist) ilist->Clear();
    if (tlist) tlist->Clear();
}

void TaskSimple::Confirm() { confirm_time = CurrentTime(); }

void TaskSimple::MakeTypedItems()
{
    if (!ilist) return;
    ilist = ilist->ToItem3dElemList(tlist);
}

void TaskSimple::MakePlainItems()
{
    if (!ilist) return;
    ilist = ilist->ToItem3dImplList();
    if (tlist)
        tlist->Clear();
    else
        tlist = new ItemTypeList;
}

void TaskSimple::RemoveEmpty()
{
    if (ilist) ilist->RemoveEmpty();
    if (vlist) vlist->RemoveEmpty();
}

Root* TaskSimple::Clone(CopyMap* map, Root* target) const
{
    KESL::CloneTarget<TaskSimple> copy(*this, map, target);
    TaskSimple* c = copy.Record();
    if (c == this) return c;
    c->m_name = m_name;
    c->m_descr = m_descr;
    // One map for the three lists: an item's type copied with the items is
    // the one the copied type list holds. An absent list stays absent.
    c->vlist = KESL::CopyAs<VehicleList>(vlist, map);
    c->ilist = KESL::CopyAs<ItemList>(ilist, map);
    c->tlist = KESL::CopyAs<ItemTypeList>(tlist, map);
    c->create_time = create_time;
    c->confirm_time = confirm_time;
    c->m_prio = m_prio;
    c->m_status = m_status;
    c->extra_text = extra_text;
    c->extra_a = extra_a;
    c->extra_b = extra_b;
    c->extra_text2 = extra_text2;
    c->extra_short = extra_short;
    c->key = key;
    return c;
}

}  // namespace KESL::Q6D
