#pragma once
// A method object that takes in the elements of a range one at a time, each
// as a numbered logger procedure under the method's deadline.
#include <cstdio>

#include "core/method.h"
#include "core/types.h"

namespace KESL {

template <class T>
class tICollector : public virtual IMethod {
public:
    // Takes in one element; the answer only counts towards forEach's.
    virtual bool Collect(const T& element) = 0;
    virtual ULong Reserved() = 0;

    // Collects first up to, not including, last. With count (the number of
    // elements) above 0 each element is procedure "STEP0001", "STEP0002", …
    // covering 1/count of the progress. A step whose procedure closes with
    // a logged error stops the walk with a keyed error; what was collected
    // stays. True when every Collect answered true.
    template <class It>
    bool forEach(It first, It last, ULong count)
    {
        bool ok = true;
        const double step = count > 0 ? 1.0 / count : 0.0;
        ULong i = 0;
        for (; first != last; ++first, ++i) {
            const bool numbered = count > 0;
            if (numbered) {
                this->Progress(i * step);
                char name[24];
                std::snprintf(name, sizeof name, "STEP%04lu", static_cast<unsigned long>(i + 1));
                this->ProcStart(name, step);
            }
            ok = Collect(*first) && ok;
            // Only a procedure of our own is closed: with no count none was
            // opened, and closing would end the caller's.
            if (numbered && !this->ProcFinish()) {
                this->ErrorF("Collector_forEach", "Error in step %d. Container collecting stoped.",
                             static_cast<int>(i + 1));
                break;
            }
        }
        this->Progress(1.0);
        return ok;
    }
};

}  // namespace KESL
