#pragma once
// A method object that turns one value into another (an item list into the
// blocks found in it, and the like).
#include "core/method.h"

namespace KESL {

template <class In, class Out>
class tITranslator : public virtual IMethod {
public:
    // The logger's keyed translation of texts stays reachable beside it.
    using IMethod::Translate;
    virtual Out Translate(const In& in) = 0;
    // No translator of the engine goes back from its result to its input.
    virtual bool Reversible() const { return false; }
    virtual In Reverse(const Out&) { return In(); }
};

}  // namespace KESL
