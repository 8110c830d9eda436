#pragma once
// Helpers shared by the document's writers and readers; not for other users.
#include <libxml/tree.h>

#include "core/root.h"

namespace KESL::detail {

// Restores the document's cursor on every way out.
class CursorGuard {
public:
    explicit CursorGuard(xmlNodePtr& cursor) : cursor_(cursor), saved_(cursor) {}
    ~CursorGuard() { cursor_ = saved_; }
    CursorGuard(const CursorGuard&) = delete;
    CursorGuard& operator=(const CursorGuard&) = delete;

private:
    xmlNodePtr& cursor_;
    xmlNodePtr saved_;
};

// Holds an object for the time of a walk: its descriptors take and drop
// counted references, which must not destroy an object nobody else holds.
class WalkHold {
public:
    explicit WalkHold(const Root* object) : object_(const_cast<Root*>(object)) { object_->AddRef(); }
    ~WalkHold() { object_->DecRef(); }
    WalkHold(const WalkHold&) = delete;
    WalkHold& operator=(const WalkHold&) = delete;

private:
    Root* object_;
};

}  // namespace KESL::detail
