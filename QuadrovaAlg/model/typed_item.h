#pragma once
// Items that take their geometry and loading rules from a shared item type:
// an edit of the type reaches every item that refers to it.
#include <string>

#include "core/fields.h"
#include "model/item_if.h"

namespace KESL::Q6D {

class TypedItem : public virtual IItem3d, public virtual KESL::IStorage {
public:
    TypedItem() = default;
    explicit TypedItem(const Ptr<IItemType>& type) : type_value(type) {}

    KESL_CLASS_HEAD(TypedItem, "TypedItem")

    // The type is shared, never copied.
    Ptr<IItemType> GetType() const { return type_value; }
    // Refuses a type that leads back to this item over any kind of link, or
    // too deep (model/item_links.h): every forwarded query would recurse
    // around it.
    bool SetType(const Ptr<IItemType>& type);
    // Refuses a type read behind the setter's back that SetType would refuse.
    bool AfterRead() override;
    void AddLinks(std::vector<const IItemType*>& links) const override { links.push_back(type_value.get()); }

    // Forwarded to the type. Without a type the answers are neutral: no
    // size, no mass, no bottom allowed, no press limit, no restriction.
    Char GetKind() const override;
    // A typed item's kind, name and colour are not its own to change.
    bool SetKind(const Char&) override { return false; }
    std::string GetName() const override;
    void SetName(const std::string&) override {}
    double GetMass() const override;
    ULong GetColor() const override { return kWhite; }
    void SetColor(const ULong&) override {}
    tPointNd<double, 3> GetMassCenter() const override;
    double GetPressPerArea(const UShort& side, const PackAlgPtr& alg) const override;
    double GetPress(const UShort& side, const PackAlgPtr& alg) const override;
    bool IsBottomAllowed(const UShort& side, const PackAlgPtr& alg) const override;
    UShort GetDirRestrict(const UShort& axis, const PackAlgPtr& alg) const override;
    ULong GetOnly4Bottom(const PackAlgPtr& alg) const override;
    ULong GetSize(const UShort& axis) const override;

    // Fills the typed part of a target the derived class made: the type goes
    // through the copy map, so items sharing a type share its copy. Null for
    // a target that is no typed item.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    Ptr<IItemType> type_value;

private:
    Ptr<Root> GetTypeRoot() const { return KESL::GetRootOf(type_value); }
    bool SetTypeRoot(const Ptr<Root>& value);

public:
    KESL_STORAGE_BEGIN(TypedItem, KESL::IStorage)
    KESL_FIELD_FUNC(type_value, Ptr<Root>, GetTypeRoot, SetTypeRoot)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
