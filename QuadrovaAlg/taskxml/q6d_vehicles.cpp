// Vehicles in the task vocabulary: "vehicle" with the kind, the sizes and
// limits, the door of a freight car, the axles and the coupling point where
// the kind has them, and the texts per language; "vehicles" for a list.
#include "model/vehicle_kind.h"
#include "model/vehicle_list.h"
#include "result/pack_result_element.h"
#include "taskxml/q6d_shape.h"

namespace KESL::Q6D {

using namespace vocab;

namespace {

// "%.3f", or an empty element for "no limit".
void AddLimit(xmlNodePtr parent, const char* name, double value)
{
    if (value == -1.0)
        AddChild(parent, name);
    else
        AddReal(parent, name, value, 3);
}

// One element per non-empty text, "lang" on all but the empty key.
void AddLangTexts(XMLAdapterQ6D& plugin, xmlNodePtr e, const char* name, const LangTextMap& texts)
{
    for (const auto& [lang, text] : texts) {
        if (text.empty()) continue;
        xmlNodePtr child = AddChild(e, name);
        if (!lang.empty()) SetAttribute(child, "lang", lang);
        plugin.AddText(child, text);
    }
}

void SetLangOf(IVehInfo& info, xmlNodePtr node)
{
    std::string lang;
    if (!GetAttribute(node, "lang", lang)) lang.clear();
    info.SetLang(lang);
}

// Where a distance child of "door", "axle_*" or "anchor" measures from.
enum class From { None, Front, Back, Center };

From DistanceOf(xmlNodePtr node)
{
    if (IsElement(node, "front_distance")) return From::Front;
    if (IsElement(node, "back_distance")) return From::Back;
    if (IsElement(node, "center_distance")) return From::Center;
    return From::None;
}

// A position measured from the front end (or from the back end when
// fromBack): the other two forms are converted with the length. Unsigned
// arithmetic, so a distance beyond the vehicle wraps instead of overflowing.
Long EndPosition(From from, ULong value, ULong length, bool fromBack)
{
    switch (from) {
    case From::Front: return static_cast<Long>(fromBack ? length - value : value);
    case From::Back: return static_cast<Long>(fromBack ? value : length - value);
    case From::Center: return static_cast<Long>(length / 2u - value);
    default: return 0;
    }
}

// "vehicle": any vehicle; a catalogue entry is written with the data of the
// vehicle it describes.
struct VehicleNode {
    static constexpr const char* kElement = "vehicle";
    using Class = IVehicle;
    static constexpr bool kCatches = false;
    static Ptr<IVehicle> Subject(const Ptr<IStorage>& object)
    {
        // A packed vehicle answers as the vehicle it loads; as a vehicle
        // element it would lose its load, so it stays a stored record.
        if (dynamic_cast<const PackResultElement*>(object.get())) return Ptr<IVehicle>();
        const auto* v = dynamic_cast<IVehicle*>(object.get());
        return v ? v->GetVehicle() : Ptr<IVehicle>();
    }
    static Ptr<IStorage> Make(xmlNodePtr node);
    static bool WriteBody(XMLAdapterQ6D& plugin, const IVehicle& v, const Ptr<IStorage>& object, xmlNodePtr e,
                          RefTable* refs);
    static void ReadBody(XMLAdapterQ6D& plugin, IVehicle& asVehicle, IStorage& object, xmlNodePtr node,
                         RefTable* refs);
};

// The texts are the object's own, not those of the vehicle it describes.
bool VehicleNode::WriteBody(XMLAdapterQ6D& plugin, const IVehicle& v, const Ptr<IStorage>& object, xmlNodePtr e,
                            RefTable*)
{
    const auto* info = dynamic_cast<const IVehInfo*>(object.get());
    SetAttribute(e, "id", WholeText(static_cast<Long>(v.GetDbId())));
    SetAttribute(e, "kind", VehicleKindName(v.GetKind()));
    if (!info) plugin.AddText(AddChild(e, "name"), v.GetName());
    if (v.GetQuantity() == kULongMax)
        AddChild(e, "quantity");
    else
        AddWhole(e, "quantity", static_cast<Long>(v.GetQuantity()));
    AddWhole(e, "length", static_cast<Long>(v.Size(0)));
    AddWhole(e, "width", static_cast<Long>(v.Size(1)));
    AddWhole(e, "height", static_cast<Long>(v.Size(2)));
    AddLimit(e, "tonnage", v.GetTonnage());
    if (v.GetDoorType() == kSideDoor) {
        xmlNodePtr door = AddChild(e, "door");
        AddWhole(door, "width", static_cast<Long>(v.GetDoorWidth()));
        AddWhole(door, "height", static_cast<Long>(v.GetDoorHeight()));
        AddWhole(door, "center_distance", static_cast<Long>(v.GetDoorPos()));
    }
    if (const auto* axles = dynamic_cast<const IVehAxles*>(&v)) {
        xmlNodePtr front = AddChild(e, "axle_front");
        AddWhole(front, "front_distance", axles->GetFrontAxlePos());
        AddLimit(front, "max_tonnage", axles->GetFrontAxleTon());
        AddReal(front, "empty_tonnage", axles->GetFrontAxleMas(), 3);
        xmlNodePtr back = AddChild(e, "axle_back");
        AddWhole(back, "back_distance", axles->GetBackAxlePos());
        AddLimit(back, "max_tonnage", axles->GetBackAxleTon());
        AddReal(back, "empty_tonnage", axles->GetBackAxleMas(), 3);
    }
    if (const auto* semi = dynamic_cast<const VehSemiTrailer*>(&v))
        AddWhole(AddChild(e, "anchor"), "front_distance", semi->GetAnchorPos());
    if (info) {
        AddLangTexts(plugin, e, "name", info->GetNameMap());
        AddLangTexts(plugin, e, "brand", info->GetBrandMap());
        AddLangTexts(plugin, e, "info", info->GetInfoMap());
        if (!info->GetPict().empty()) plugin.AddText(AddChild(e, "pict"), info->GetPict());
        if (!info->GetImage().empty()) plugin.AddText(AddChild(e, "image"), info->GetImage());
    }
    return true;
}

// A vehicle of the kind the element names; none for a missing or unknown kind.
Ptr<IStorage> VehicleNode::Make(xmlNodePtr node)
{
    std::string kind;
    const bool hasKind = GetAttribute(node, "kind", kind);
    Ptr<IStorage> vehicle = DynamicCast<IStorage>(MakeVehicle(VehicleKindFromName(hasKind ? kind.c_str() : nullptr),
                                                              Ptr<IVehicle>()));
    if (!vehicle) return Ptr<IStorage>();
    // The default name would stay beside the names of the file's languages
    // and be written back as one more name: a file that names the vehicle
    // replaces it.
    if (auto* info = dynamic_cast<IVehInfo*>(vehicle.get())) {
        for (xmlNodePtr c = node->children; c; c = c->next) {
            if (!IsElement(c, "name")) continue;
            info->SetLang("");
            dynamic_cast<IVehicle*>(vehicle.get())->SetName("");
            break;
        }
    }
    return vehicle;
}


void VehicleNode::ReadBody(XMLAdapterQ6D& plugin, IVehicle& asVehicle, IStorage& object, xmlNodePtr node, RefTable*)
{
    // The id is the object's own, also for a catalogue entry.
    std::string id;
    if (GetAttribute(node, "id", id)) asVehicle.SetDbId(WholeOf(id));

    IVehInfo* info = dynamic_cast<IVehInfo*>(&object);
    const Ptr<IVehicle> v = asVehicle.GetVehicle();
    IVehAxles* axles = v ? dynamic_cast<IVehAxles*>(v.get()) : nullptr;
    VehSemiTrailer* semi = v ? dynamic_cast<VehSemiTrailer*>(v.get()) : nullptr;

    for (xmlNodePtr c = v ? node->children : nullptr; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        const std::string text = Content(c);
        const bool empty = IsBlank(text);
        // The length at this moment: a file gives it before what uses it.
        const ULong length = v->Size(0);
        if (IsElement(c, "name")) {
            // Names of a vehicle with language texts are its own, not the described vehicle's.
            if (info) {
                SetLangOf(*info, c);
                asVehicle.SetName(plugin.GetText(c));
            } else {
                v->SetName(plugin.GetText(c));
            }
        } else if (IsElement(c, "quantity")) {
            v->SetQuantity(empty ? kULongMax : CountOf(text, &plugin));
        } else if (IsElement(c, "length")) {
            v->SetSize(0, WholeOf(text, &plugin));
        } else if (IsElement(c, "width")) {
            v->SetSize(1, WholeOf(text, &plugin));
        } else if (IsElement(c, "height")) {
            v->SetSize(2, WholeOf(text, &plugin));
        } else if (IsElement(c, "tonnage")) {
            v->SetTonnage(empty ? -1.0 : MeasureOf(text, &plugin));
        } else if (IsElement(c, "door")) {
            if (v->GetDoorType() != kSideDoor) continue;
            const ULong half = length / 2u;
            for (xmlNodePtr d = c->children; d; d = d->next) {
                const ULong value = WholeOf(Content(d), &plugin);
                if (IsElement(d, "width"))
                    v->SetDoorWidth(value);
                else if (IsElement(d, "height"))
                    v->SetDoorHeight(value);
                else if (IsElement(d, "center_distance"))
                    v->SetDoorPos(value);
                // A door in the front half lies at the middle.
                else if (IsElement(d, "front_distance"))
                    v->SetDoorPos(value >= half ? value - half : 0u);
                else if (IsElement(d, "back_distance"))
                    v->SetDoorPos(value <= half ? half - value : 0u);
            }
        } else if (IsElement(c, "axle_front") || IsElement(c, "axle_back")) {
            if (!axles) continue;
            const bool back = IsElement(c, "axle_back");
            for (xmlNodePtr d = c->children; d; d = d->next) {
                if (d->type != XML_ELEMENT_NODE) continue;
                const std::string value = Content(d);
                const bool none = IsBlank(value);
                if (IsElement(d, "max_tonnage")) {
                    const double ton = none ? -1.0 : RealOf(value);
                    back ? axles->SetBackAxleTon(ton) : axles->SetFrontAxleTon(ton);
                } else if (IsElement(d, "empty_tonnage")) {
                    const double mass = none ? 0.0 : RealOf(value);
                    back ? axles->SetBackAxleMas(mass) : axles->SetFrontAxleMas(mass);
                } else if (const From from = DistanceOf(d); from != From::None) {
                    const Long pos = none ? 0 : EndPosition(from, WholeOf(value), length, back);
                    back ? axles->SetBackAxlePos(pos) : axles->SetFrontAxlePos(pos);
                }
            }
        } else if (IsElement(c, "anchor")) {
            if (!semi) continue;
            for (xmlNodePtr d = c->children; d; d = d->next) {
                const From from = DistanceOf(d);
                if (from == From::None) continue;
                const std::string value = Content(d);
                semi->SetAnchorPos(IsBlank(value) ? 0 : EndPosition(from, WholeOf(value), length, false));
            }
        } else if (IsElement(c, "brand")) {
            if (!info) continue;
            SetLangOf(*info, c);
            info->SetBrand(plugin.GetText(c));
        } else if (IsElement(c, "info")) {
            if (!info) continue;
            SetLangOf(*info, c);
            info->SetInfo(plugin.GetText(c));
        } else if (IsElement(c, "pict")) {
            // Pictures drawn for the scheme view are not the vehicle's own.
            if (info && info->GetPict().empty() && !xmlHasProp(c, BAD_CAST "scheme")) info->SetPict(plugin.GetText(c));
        } else if (IsElement(c, "image")) {
            if (info && info->GetImage().empty() && !xmlHasProp(c, BAD_CAST "scheme")) info->SetImage(plugin.GetText(c));
        }
    }
}

constexpr char kVehicles[] = "vehicles";
using VehicleListNode =
    ListKind<kVehicles, VehicleList, IVehicle, &XMLAdapterQ6D::WriteVehicle, &XMLAdapterQ6D::CreateVehicle>;

}  // namespace

KESL_Q6D_VOCAB_HANDLERS(Vehicle, VehicleNode)
KESL_Q6D_VOCAB_HANDLERS(VehicleList, VehicleListNode)

}  // namespace KESL::Q6D
