#pragma once
// The row object of the summary grid: the packed vehicle a row shows. The
// grid only borrows it; the solution page deletes it.
#include "app/platform/grid/grid_types.h"
#include "result/pack_result_element.h"

class PREObject : public TGridObject {
public:
    explicit PREObject(const Ptr<KESL::Q6D::PackResultElement>& e) : element(e) {}

    Ptr<KESL::Q6D::PackResultElement> element;
};
