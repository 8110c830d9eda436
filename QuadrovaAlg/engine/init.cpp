#include "engine/init.h"

#include "core/numeric.h"
#include "core/root.h"
#include "engine/creator.h"
#include "genetic/creator.h"

void initKESL()
{
    static bool done = false;
    if (done) return;
    done = true;
    // Order decides only where two creators know one id: the earlier wins.
    RootFactory::Register(&KESL::GEN::CreateObject);
    RootFactory::Register(&KESL::Q6D::CreateModelObject);
    RootFactory::Register(&KESL::Q6D::CreateAlgObject);
    RootFactory::Register(&KESL::CreateNumericObject);
}
