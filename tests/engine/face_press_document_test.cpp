// A press of its own on each face of an axis, as an item text may give it,
// kept by the job document: saved and opened, the task is the same and so is
// its plan, calculated through the engine.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/method.h"
#include "engine/init.h"
#include "job/objective.h"
#include "job/solution.h"
#include "model/item_impl.h"
#include "model/pack_alg_if.h"
#include "model/vehicle_kind.h"
#include "placement/box_pos.h"
#include "placement/block_if.h"
#include "result/pack_result_element.h"
#include "support/model_xml.h"
#include "support/scratch_dir.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;

// Crates that stand upright and bear nothing on the low face of their
// height but 900 kg on its high face, in a container with room for two
// layers; length's faces differ too.
Ptr<Objective> CrateJob(double low, double high)
{
    initKESL();
    const Ptr<Objective> job(new Objective);
    job->New();
    job->GetItems()->clear();
    job->GetVehicles()->clear();
    job->SetSpeed(0);
    job->GetAlg()->SetParam(kParamAxles, false, 0);
    job->GetAlg()->SetParam(kParamItemPress, true, 0);
    job->GetAlg()->SetParam(kParamDirRestrict, true, 0);
    const Ptr<IVehicle> box = job->NewVehicle(kKindContainer, "container", Ptr<IVehicle>());
    const ULong size[3] = {5898, 2352, 2393};
    for (UShort a = 0; a < 3; ++a) box->SetSize(a, size[a]);
    box->SetDoorWidth(size[1]);
    box->SetDoorHeight(size[2]);
    job->GetVehicles()->push_back(box);
    const Ptr<Item3dImpl> crate = MakePtr<Item3dImpl>("crate", 1000, 1000, 1000, 20, 0x336699, 20.0);
    crate->dir_restrict_value[2] = kAxisZ;
    crate->press_value[4] = low;
    crate->press_value[5] = high;
    crate->press_value[0] = 900.0;
    crate->press_value[1] = 50.0;
    job->GetItems()->push_back(Ptr<IItem>(crate.get()));
    return job;
}

// Every placed box of the calculation: vehicle, item, place and turn.
std::string Plan(const Solution& calc)
{
    std::ostringstream out;
    for (const Ptr<PackResultElement>& e : calc.GetElements()) {
        if (!e || !e->GetVehicle()) continue;
        out << e->GetVehicle()->GetName() << " x" << e->GetQuantity() << "\n";
        BoxPosList list;
        e->CollectBoxes(list, static_cast<Long>(kStepElements));
        for (const Ptr<IBoxPos>& p : list) {
            const auto* box = dynamic_cast<const IBoxPos3d*>(p.get());
            if (!box || !box->GetItem()) continue;
            out << "  " << box->GetItem()->GetName() << " crank " << box->GetCrank();
            for (UShort a = 0; a < 3; ++a) out << " " << box->MinCoord(a) << ".." << box->MaxCoord(a);
            out << "\n";
        }
    }
    return out.str();
}

std::string Calculated(const Ptr<Objective>& job)
{
    const Ptr<Solution> calc = job->NewSolution("faces");
    calc->SetDeadline(CurrentTime() + 3600);
    calc->Calculate();
    EXPECT_EQ(calc->GetStatus(), Solution::kPacked);
    return Plan(*calc);
}

TEST(FacePressDocument, APressPerFaceSurvivesSaveAndOpen)
{
    testsupport::ScratchDir dir("face-press");
    const Ptr<Objective> job = CrateJob(0.0, 900.0);
    const std::string path = dir.File("faces.q6d");
    ASSERT_EQ(job->Save(path.c_str(), kPartData, Ptr<Solution>(), 1), kStreamOk);
    const Ptr<Objective> back(new Objective);
    ASSERT_EQ(back->Load(path.c_str(), kPartData), kStreamOk);
    ASSERT_TRUE(back->GetTask());
    EXPECT_EQ(testsupport::TaskDoc(*DynamicCast<IStorage>(back->GetTask())),
              testsupport::TaskDoc(*DynamicCast<IStorage>(job->GetTask())));
    ASSERT_EQ(back->GetItems()->size(), 1u);
    const auto* crate = dynamic_cast<const Item3dImpl*>(back->GetItems()->front().get());
    ASSERT_TRUE(crate);
    const double faces[6] = {900.0, 50.0, kNoPress, kNoPress, 0.0, 900.0};
    for (int s = 0; s < 6; ++s) EXPECT_EQ(crate->press_value[s], faces[s]) << s;

    const std::string plan = Calculated(job);
    ASSERT_FALSE(plan.empty());
    EXPECT_EQ(Calculated(back), plan);
    // The plan of one press per axis, the low face's, as the document kept
    // it before: the crates bear nothing on either face, another plan.
    EXPECT_NE(Calculated(CrateJob(0.0, 0.0)), plan);
}

}  // namespace
