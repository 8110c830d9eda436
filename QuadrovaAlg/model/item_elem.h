#pragma once
// The cargo lines of a task: elements over a shared item type with their own
// name, mass, colour and quantities, and universal items that carry nothing
// but a quantity.
#include <string>

#include "model/item_single.h"
#include "model/typed_item.h"

namespace KESL::Q6D {

class Item3dElem : public ElementaryItem, public virtual TypedItem {
public:
    Item3dElem() : ElementaryItem(1) {}
    // Mass 0.0 takes the type's mass. Both quantities start at quantity.
    Item3dElem(const std::string& name, const Ptr<IItemType>& type, const ULong& quantity, const ULong& color,
               const double& mass);

    KESL_CLASS_HEAD(Item3dElem, "Item3dElem")

    // The own name, also when empty.
    std::string GetName() const override { return name_value; }
    void SetName(const std::string& name) override { name_value = name; }
    // The own mass; exactly 0.0 stands for the type's.
    double GetMass() const override;
    double GetFill() const override { return 1.0; }
    // SetQuantity leaves the initial quantity as it was.
    ULong GetColor() const override { return color_value; }
    void SetColor(const ULong& color) override { color_value = color; }

    // Own fields and the type (through the map); quality and loggers are not
    // copied.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    std::string name_value;
    Real mass_value = 0.0;
    ULong color_value = kWhite;
    ULong initial_quantity = 1;

    KESL_STORAGE_BEGIN(Item3dElem, TypedItem)
    KESL_FIELD(name_value)
    KESL_FIELD(mass_value)
    KESL_FIELD(color_value)
    KESL_FIELD(quantity_value)
    KESL_FIELD(initial_quantity)
    KESL_STORAGE_END()
};

class Item3dUniv : public ElementaryItem, public virtual TypedItem {
public:
    Item3dUniv() : ElementaryItem(0) {}

    KESL_CLASS_HEAD(Item3dUniv, "Item3dUniv")

    double GetFill() const override { return 1.0; }
    // Always white.
    ULong GetColor() const override { return kWhite; }
    void SetColor(const ULong&) override {}

    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    KESL_STORAGE_BEGIN(Item3dUniv, TypedItem)
    KESL_FIELD(quantity_value)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
