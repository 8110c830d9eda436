#pragma once
// The task part of a report: the vehicles and the items of a task as HTML
// tables. A table renders one row per call of Render; its owner sets the row
// fields before each row and puts the table's header and footer around them.
#include <string>
#include <vector>

#include "job/task.h"
#include "model/item_if.h"
#include "model/veh_info.h"
#include "model/vehicle_if.h"
#include "reports/report_base.h"

namespace KESL::Q6D {

// One item per row. Without an item every tag is empty.
class ReportTskItm : public ReportBase {
public:
    ReportTskItm();

    KESL_CLASS_HEAD(ReportTskItm, "ReportTskItm")

    std::string GetValue(const std::string& tag) override;
    std::vector<TagInfo> Tags() const override;
    std::string DescribeField(const std::string& field) const override;

    std::string header;
    std::string footer;

    // Row fields, set by the owner; never stored.
    Long index = 0;
    Ptr<IItem3d> item;
    // The item of the same type in the rest task: the packed and left-over
    // quantities are known only with it.
    Ptr<IItem3d> rest;
    // -1: the item's own quantity.
    Long quantity = -1;

    KESL_STORAGE_BEGIN(ReportTskItm, ReportBase)
    KESL_FIELD(header)
    KESL_FIELD(footer)
    KESL_STORAGE_END()
};

// One vehicle per row. Without a vehicle every tag is empty.
class ReportTskVeh : public ReportBase {
public:
    ReportTskVeh();

    KESL_CLASS_HEAD(ReportTskVeh, "ReportTskVeh")

    std::string GetValue(const std::string& tag) override;
    std::vector<TagInfo> Tags() const override;
    std::string DescribeField(const std::string& field) const override;

    std::string unlim;
    std::string header;
    std::string footer;
    std::string kind_freightcar;
    std::string kind_lorry;
    std::string kind_container;
    std::string quantity_inf;

    // Row fields, set by the owner; never stored.
    Long index = 0;
    Ptr<IVehicle> vehicle;

    KESL_STORAGE_BEGIN(ReportTskVeh, ReportBase)
    KESL_FIELD(unlim)
    KESL_FIELD(header)
    KESL_FIELD(footer)
    KESL_FIELD(kind_freightcar)
    KESL_FIELD(kind_lorry)
    KESL_FIELD(kind_container)
    KESL_FIELD(quantity_inf)
    KESL_STORAGE_END()
};

// The vehicles table as cards: a picture, the main parameters and the
// catalogue text. Without catalogue information every tag is empty.
class ReportVehInf : public ReportTskVeh {
public:
    ReportVehInf();

    KESL_CLASS_HEAD(ReportVehInf, "ReportVehInf")

    std::string GetValue(const std::string& tag) override;
    std::vector<TagInfo> Tags() const override;

    // Row fields, set by the owner; never stored.
    Ptr<IVehInfo> info;
    std::string image;

    KESL_STORAGE_BEGIN(ReportVehInf, ReportTskVeh)
    KESL_STORAGE_END()
};

// The vehicles and the items of a task, the items compared with a rest task
// when one is given. Without a task every tag is empty.
class ReportTsk : public ReportBase {
public:
    ReportTsk();

    KESL_CLASS_HEAD(ReportTsk, "ReportTsk")

    std::string GetValue(const std::string& tag) override;
    std::vector<TagInfo> Tags() const override;

    Ptr<ReportTskVeh> veh;
    Ptr<ReportTskItm> itm;

    // Set by the owner before each rendering; never stored.
    Ptr<ITask> task;
    Ptr<ITask> rest;

    KESL_STORAGE_BEGIN(ReportTsk, ReportBase)
    KESL_FIELD_REF(veh)
    KESL_FIELD_REF(itm)
    KESL_STORAGE_END()

private:
    std::string VehiclesTable();
    std::string ItemsTable();
};

}  // namespace KESL::Q6D
