#include "algorithm/alg_param.h"

#include <optional>

#include "algorithm/level_trials.h"
#include "algorithm/speed_level.h"

namespace KESL::Q6D {

namespace {

// The first descriptor of the chain with that name.
Ptr<StorageData> FindIn(Ptr<StorageData> field, const std::string& name)
{
    while (field && field->Name() != name) field = field->Next();
    return field;
}

Ptr<const StorageData> FindIn(Ptr<const StorageData> field, const std::string& name)
{
    while (field && field->Name() != name) field = field->NextConst();
    return field;
}

// Each level's part of the bar, by the measured costs: a faster level takes
// a small share of a slower one's time.
constexpr double kLevelShares[4][4] = {
    {1.0, 0.0, 0.0, 0.0},
    {0.15, 0.85, 0.0, 0.0},
    {0.01, 0.04, 0.95, 0.0},
    {0.005, 0.01, 0.05, 0.935},
};

}  // namespace

Ptr<Root> AlgParam::PackKeepingBest(const Ptr<PackResult>& result, const Ptr<ItemList>& items,
                                    const Ptr<IListVehicle>& vehicles, ULong level)
{
    const ULong start = ClockSeconds();
    const SpeedSettings own = SpeedSettingsOf(*this);
    const TaskQuantities before(items, vehicles);
    const Ptr<ILogger> ownLogger = GetLogger();
    const Ptr<ILogger> target(EffectiveLogger());

    struct Plan {
        PackResult::Elements elements;
        std::optional<TaskQuantities> after;  // set once a plan is kept
        PlanFigures figures;
        Ptr<HeldLog> log;
        Ptr<Root> record;
        ULong level = 0;
    } best;
    // Settings and logger as a trial found them, whatever ends it.
    const auto restore = [&] {
        ApplySpeedSettings(*this, own);
        SetLogger(ownLogger);
    };
    // Levels that combine alike (fast and norm) share the blocks and the
    // plane sets: only the plane steps differ.
    Ptr<Root> shared;
    SpeedSettings combinedBy;
    for (ULong l = 0; l <= level; ++l) {
        if (l < level)
            ApplySpeedLevel(*this, l);
        else
            ApplySpeedSettings(*this, own);
        const SpeedSettings now = SpeedSettingsOf(*this);
        if (shared && !CombinesAlike(now, combinedBy)) shared = nullptr;
        if (shared) RestorePreproc(shared);
        // A faster level's lines wait until its plan is kept; the level's
        // own run, the long one, is logged as it goes.
        Ptr<HeldLog> log;
        if (l < level) {
            log = new HeldLog(target);
            SetLogger(Ptr<ILogger>(log.get()));
        }
        Ptr<Root> record;
        ProcStart("PCK-L", kLevelShares[level][l]);
        try {
            record = QuadrovaAdv::PackTask(result, items, vehicles, shared);
        } catch (...) {
            if (log) log->Release(), log->Replay();
            restore();
            throw;
        }
        ProcFinish();
        if (log) log->Release();
        restore();
        shared = record;
        combinedBy = now;
        const PlanFigures figures = FiguresOf(*result);
        // A tie goes to the slower level, which comes later.
        if (!best.after || !LoadsMore(best.figures, figures)) {
            best.elements.swap(result->GetElements());
            best.after.emplace(items, vehicles);
            best.figures = figures;
            best.log = log;
            best.record = record;
            best.level = l;
        }
        result->GetElements().clear();
        before.PutBack();
    }
    result->GetElements().swap(best.elements);
    best.after->PutBack();
    if (best.level != level) {
        best.log->Replay();
        MessageF(kKeptPlanKey, kKeptPlanText, static_cast<int>(best.level), static_cast<int>(level));
    }
    result->SetWorkTime(start);
    return best.record;
}

Ptr<Root> AlgParam::PackTask(const Ptr<PackResult>& result, const Ptr<ItemList>& items,
                             const Ptr<IListVehicle>& vehicles, const Ptr<Root>& preproc)
{
    Long principle = 0;
    static_cast<const IPackAlg*>(this)->GetParam(kParamPrinciple, &principle);
    Long dir = 0;
    char compact = '-';
    if (GetParam(kParamCompactDir, &dir)) compact = dir >= 0 && dir <= 2 ? "xyz"[dir] : '?';
    MessageF("AlgParam",
             "Parameters: speed=%d, princ=%04X, tonnage=%d, group=%d, order=%d, pallet=%d, price=%d, roof=%d, "
             "compact=%c, axles=%d %c",
             static_cast<int>(GetSpeed()), static_cast<unsigned>(principle), GetParam(kParamTonnage, nullptr) ? 1 : 0,
             0, 0, 0, 0, 0, compact, GetParam(kParamAxles, nullptr) ? 1 : 0, '.');
    // The faster levels' plans are weighed only for a packing of its own:
    // not over a record of an earlier pass, nor into vehicles loaded before.
    const ULong level = GetSpeed();
    if (level == 0 || level >= kSpeedCustom || preproc || !result || result->Size() > 0)
        return QuadrovaAdv::PackTask(result, items, vehicles, preproc);
    return PackKeepingBest(result, items, vehicles, level);
}

ULong AlgParam::GetSpeed() const { return SpeedLevelOf(*this); }

bool AlgParam::SetSpeed(const Byte& level) { return ApplySpeedLevel(*this, level); }

void AlgParam::SetDefaults()
{
    SetSpeed(0);
    SetParam(kParamPrinciple, false, 0);
    SetParam(kParamTonnage, true, 0);
    SetParam(kParamCompactDir, true, 0);
    SetParam(kParamAxles, true, 0);
    SetParam(kParamItemPress, true, 0);
    SetParam(kParamDirRestrict, true, 0);
    SetParam(kParamDoorArea, true, 500);
}

Root* AlgParam::Clone(CopyMap* map, Root* target) const
{
    KESL::CloneTarget<AlgParam> copy(*this, map, target);
    QuadrovaAdv::Clone(map, copy.get());
    return copy.Record();
}

Ptr<StorageData> AlgParam::GetMemberField(const std::string& name)
{
    return FindIn(QuadrovaAdv::GetStorageData(), name);
}

Ptr<const StorageData> AlgParam::GetMemberFieldConst(const std::string& name) const
{
    return FindIn(QuadrovaAdv::GetStorageDataConst(), name);
}

std::string AlgParam::GetGenomText() const { return IGenomable::WriteGenom(); }

bool AlgParam::SetGenomText(const std::string& text) { return IGenomable::ReadGenom(text); }

bool AlgParam::SetSpeedValue(const ULong& level) { return SetSpeed(static_cast<Byte>(level & 0xFFu)); }

bool AlgParam::SetTonnage(const bool& on)
{
    SetParam(kParamTonnage, on, 0);
    return true;
}

UShort AlgParam::GetCompact() const
{
    Long dir = 0;
    if (!GetParam(kParamCompactDir, &dir)) return 3;
    return static_cast<UShort>(static_cast<ULong>(dir) & 0xFFFFu);
}

bool AlgParam::SetCompact(const UShort& dir)
{
    SetParam(kParamCompactDir, dir != 3, static_cast<Long>(dir));
    return true;
}

bool AlgParam::SetAxles(const bool& on)
{
    SetParam(kParamAxles, on, 0);
    return true;
}

UShort AlgParam::GetPackPrincipleValue() const
{
    Long principle = 0;
    GetParam(kParamPrinciple, &principle);
    return static_cast<UShort>(static_cast<ULong>(principle) & 0xFFFFu);
}

bool AlgParam::SetPackPrincipleValue(const UShort& principle)
{
    SetParam(kParamPrinciple, principle != 0, static_cast<Long>(principle));
    return true;
}

ULong AlgParam::GetDoorArea() const
{
    Long area = 0;
    GetParam(kParamDoorArea, &area);
    return static_cast<ULong>(area);
}

bool AlgParam::SetDoorArea(const ULong& area)
{
    // Bit for bit: an area past the signed range arrives negative and is
    // switched off by the core.
    SetParam(kParamDoorArea, area != 0, static_cast<Long>(area));
    return true;
}

bool AlgParam::SetItemPress(const bool& on)
{
    SetParam(kParamItemPress, on, 0);
    return true;
}

bool AlgParam::SetDirRestrict(const bool& on)
{
    SetParam(kParamDirRestrict, on, 0);
    return true;
}

}  // namespace KESL::Q6D
