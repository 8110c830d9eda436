#include "core/init.h"

#include "core/numeric.h"
#include "core/root.h"

void initKESL()
{
    static bool done = false;
    if (done) return;
    done = true;
    // Order decides only where two creators know one id: the earlier wins.
    // genetic module, cargo model and algorithm module come first, then:
    RootFactory::Register(&KESL::CreateNumericObject);
}
