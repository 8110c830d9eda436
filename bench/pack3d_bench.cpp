// Packs one container plane by plane with the stacking manager and reports
// how much it placed, a digest of where, and how long it took. No time is
// judged here.
//
//   pack3d_bench                 a generated task (fixed seed)
//   pack3d_bench --types N       the same with N box types (36 by default)
//   pack3d_bench items.xml       the item list of an engine XML document
//                                [length width height of the container]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cinttypes>
#include <cstdlib>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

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
Ptr<ItemList> Generated(int types)
{
    SRand(12345);
    Ptr<ItemList> items(new ItemList);
    for (int i = 0; i < types; ++i) {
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

// FNV-1a over the sorted placements (item, lower corner, sizes): the same
// number means the same layout, whatever order the sets hand them back in.
std::uint64_t Digest(const testsupport::StackingManager& manager)
{
    using Key = std::tuple<std::string, long, long, long, long, long, long>;
    std::vector<Key> keys;
    for (const Ptr<IPackedSet>& set : manager) {
        if (!set) continue;
        for (tIter<Ptr<IBoxPos3d>> it = set->Begin(); !it.AtEnd(); ++it) {
            const Ptr<IBoxPos3d>& box = *it;
            if (!box) continue;
            for (const Ptr<IBoxPos>& e : box->ElementaryPositions()) {
                if (!e) continue;
                const Ptr<IItem> item = e->GetItem();
                long low[3], size[3];
                for (UShort a = 0; a < 3; ++a) {
                    low[a] = static_cast<long>(e->MinCoord(a));
                    size[a] = static_cast<long>(e->MaxCoord(a)) - low[a];
                }
                keys.emplace_back(item ? item->GetName() : std::string(), low[0], low[1], low[2], size[0], size[1],
                                  size[2]);
            }
        }
    }
    std::sort(keys.begin(), keys.end());
    std::uint64_t h = 14695981039346656037ull;
    const auto byte = [&h](unsigned char b) {
        h ^= b;
        h *= 1099511628211ull;
    };
    const auto mix = [&byte](long v) {
        const auto u = static_cast<std::uint64_t>(v);
        for (int b = 0; b < 8; ++b) byte(static_cast<unsigned char>(u >> (8 * b)));
    };
    for (const Key& k : keys) {
        for (const char ch : std::get<0>(k)) byte(static_cast<unsigned char>(ch));
        byte(0);
        mix(std::get<1>(k));
        mix(std::get<2>(k));
        mix(std::get<3>(k));
        mix(std::get<4>(k));
        mix(std::get<5>(k));
        mix(std::get<6>(k));
    }
    return h;
}

}  // namespace

int main(int argc, char** argv)
{
    initKESL();
    Ptr<ItemList> items;
    ULong size[3] = {5900, 2350, 2390};
    if (argc == 3 && std::string(argv[1]) == "--types") {
        const long types = std::strtol(argv[2], nullptr, 10);
        if (types <= 0) {
            std::fprintf(stderr, "usage: pack3d_bench [--types N | items.xml [length width height]]\n");
            return 2;
        }
        items = Generated(static_cast<int>(types));
    } else if (argc > 1) {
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
        items = Generated(36);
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
    std::printf("placed %d of %u items, fill %.1f %%, planes %zu, layout %016" PRIx64 ", %.3f s\n", placed, given,
                fill, manager->size(), Digest(*manager), seconds);
    return 0;
}
