#pragma once
// The key of a plane set: items that stand equally high and bear the same
// press on the faces across their vertical axis form one layer. An item can
// stand on each of its three axes, so it may fall under three keys.
#include <string>

#include "core/fields.h"
#include "core/storage.h"
#include "core/types.h"
#include "model/item_if.h"
#include "model/pack_alg_if.h"

namespace KESL::Q6D {

class KeyOfPlaneSet3d : public virtual KESL::IStorage {
public:
    KeyOfPlaneSet3d() = default;
    // The item standing with item axis `axis` vertical: its size along the
    // axis; the press of the faces across it, unlimited when either face
    // is, else the larger limit; whether it may only stand at the bottom.
    // A missing item gives the default key.
    KeyOfPlaneSet3d(const Ptr<IItem3d>& item, const UShort& axis, const PackAlgPtr& params);
    KeyOfPlaneSet3d(const KeyOfPlaneSet3d&) = default;
    KeyOfPlaneSet3d& operator=(const KeyOfPlaneSet3d&) = default;

    KESL_CLASS_HEAD(KeyOfPlaneSet3d, "KeyOfPlaneSet3d")

    // Height, press, bottom-only flag, each ascending. Presses compare
    // exactly, so -1.0 comes before every limit; a press that is no number
    // comes after every number and ties with any other such press, which
    // keeps the order strict weak whatever a document holds.
    bool operator<(const KeyOfPlaneSet3d& other) const;

    ULong height_value = 0;
    Real press_value = 0.0;
    ULong only4bottom_value = 0;

    KESL_STORAGE_BEGIN(KeyOfPlaneSet3d, KESL::IStorage)
    KESL_FIELD(height_value)
    KESL_FIELD(press_value)
    KESL_FIELD(only4bottom_value)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
