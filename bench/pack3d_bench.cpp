// Packs one container plane by plane with the stacking manager and reports
// how much it placed and how long it took. No time is judged here.
//
//   pack3d_bench                 a generated task (fixed seed)
//   pack3d_bench items.xml       the item list of an engine XML document
//                                [length width height of the container]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/types.h"
#include "engine/init.h"
#include "io/xml.h"
#include "model/item_impl.h"
#include "model/item_list.h"
#include "model/vehicle.h"
#include "pack3d/pack_alg3d.h"
#include "placement/packed_set.h"
#include "support/stacking_manager.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;

// A few dozen box types between pallet cartons and small parcels.
Ptr<ItemList> Generated()
{
    SRand(12345);
    Ptr<ItemList> items(new ItemList);
    for (int i = 0; i < 36; ++i) {
        const ULong l = 200 + static_cast<ULong>(Rand() % 1000);
        const ULong w = 150 + static_cast<ULong>(Rand() % 700);
        const ULong h = 100 + static_cast<ULong>(Rand() % 600);
        const ULong q = 1 + static_cast<ULong>(Rand() % 40);
        const double m = 1.0 + Rand() % 50;
        items->push_back(Ptr<IItem>(new Item3dImpl("t" + std::to_string(i), l, w, h, q, 0x808080, m)));
    }
    return items;
}

ULong Count(const ItemList& items)
{
    ULong n = 0;
    for (const Ptr<IItem>& i : items)
        if (i) n += i->GetQuantity();
    return n;
}

}  // namespace

int main(int argc, char** argv)
{
    initKESL();
    Ptr<ItemList> items;
    ULong size[3] = {5900, 2350, 2390};
    if (argc > 1) {
        std::ifstream in(argv[1], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot open %s\n", argv[1]);
            return 2;
        }
        items = new ItemList;
        KESL::XML doc(in, "");
        doc.Read(items.get());
        if (Count(*items) == 0) {
            // A task or a whole job holds its items deeper: only an item list is read here.
            std::fprintf(stderr, "%s: no items to pack (the document is \"%s\"; an item list, \"item\", is read)\n",
                         argv[1], doc.GetObjectName().c_str());
            return 1;
        }
        for (int a = 0; a < 3 && argc > 2 + a; ++a)
            size[a] = static_cast<ULong>(std::strtoul(argv[2 + a], nullptr, 10));
    } else {
        items = Generated();
    }

    const Ptr<IVehicle> container(new Vehicle("container", size[0], size[1], size[2], 1, -1.0));
    const Ptr<PackAlg3d> alg(new PackAlg3d);
    const Ptr<testsupport::StackingManager> manager(new testsupport::StackingManager(container));
    const ULong given = Count(*items);

    const auto start = std::chrono::steady_clock::now();
    const Ptr<Root> lops = alg->CreateLOPS(items);
    const int placed = alg->Pack(items, Ptr<IPackManager>(manager.get()), lops);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    double volume = 0.0;
    for (const Ptr<IPackedSet>& set : *manager)
        if (set) volume += GetPackedSetVolume(*set);
    const double fill = 100.0 * volume / (static_cast<double>(size[0]) * size[1] * size[2]);
    std::printf("placed %d of %u items, fill %.1f %%, planes %zu, %.3f s\n", placed, given, fill, manager->size(),
                seconds);
    return 0;
}
