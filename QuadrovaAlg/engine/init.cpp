#include "engine/init.h"

#include "core/numeric.h"
#include "core/root.h"
#include "engine/creator.h"

void initKESL()
{
    static bool done = false;
    if (done) return;
    done = true;
    // Order decides only where two creators know one id: the earlier wins.
    // The genetic module's creator goes first and the algorithm module's
    // third, once those modules exist.
    RootFactory::Register(&KESL::Q6D::CreateModelObject);
    RootFactory::Register(&KESL::CreateNumericObject);
}
