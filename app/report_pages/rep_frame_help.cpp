// What the context help asks of a report page's template tree.
#include "app/report_pages/rep_frame.h"

const ObjGridColDescr* TFrameRep::GetNodeDescrAt(const QPoint& point) const
{
    const auto* node = dynamic_cast<const THtmlTreeNode*>(treeReport->itemAt(point));
    if (!node) return nullptr;
    const ReportNodeDescriptors::Map& entries = ReportNodeDescriptors::Entries();
    const auto entry = entries.find(NodeId(node));
    return entry == entries.end() ? nullptr : &entry->second;
}
