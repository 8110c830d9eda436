#pragma once
// The undo actions of a report page: a section switched, a step style
// chosen, a template text edited. The history outlives the page (a new run
// removes the result pages and keeps the history), so an action holds its
// page through a guard that empties when the page goes, and names tree nodes
// by kind, found again when it is replayed; with the page gone undo and redo
// do nothing. Every replay runs with the window's undo lock set, so the
// page's handlers it calls record nothing.
#include <QPointer>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "app/report_pages/rep_editor_state.h"
#include "app/report_pages/report_nodes.h"
#include "app/undo/undo_redo.h"

class TFrameRep;

class URActRep : public URAction {
public:
    // The buffer the text is cut to, its terminating zero included: a longer
    // description keeps its first 127 bytes.
    static constexpr std::size_t kTextRoom = 128;

    // The description, formatted once when first asked for and then kept, so
    // a later change of language leaves it.
    std::string GetText() override;

    TFrameRep* Page() const { return page_.data(); }

protected:
    explicit URActRep(TFrameRep* page);
    ~URActRep() override;

    // Sets the window's undo lock for the length of a replay, also one that
    // throws, and puts back what it was.
    class Step {
    public:
        Step();
        ~Step();
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        bool previous_ = false;
    };

    // The tree made visible when hidden or of no width.
    void ShowTree(TFrameRep& page) const;

private:
    QPointer<TFrameRep> page_;
    std::string text_;
    bool made_ = false;
};

class URActRepCheckBox : public URActRep {
public:
    URActRepCheckBox(TFrameRep* page, TreeNodeID node, bool checked);

    void Undo() override;
    void Redo() override;
    int GetDescId() const override { return 41; }
    int GetImageIndex() const override { return 120; }

private:
    void Apply(bool checked);

    TreeNodeID node_;
    bool checked_;
};

class URActRepRadioBox : public URActRep {
public:
    // The earlier value of the group's field is kept with the choice: it may
    // be one no radio button stands for.
    URActRepRadioBox(TFrameRep* page, std::int32_t previousValue, TreeNodeID next);

    void Undo() override;
    void Redo() override;
    int GetDescId() const override { return 42; }
    int GetImageIndex() const override { return 121; }

private:
    // The node of the earlier value in the chosen node's group, if any.
    std::optional<TreeNodeID> PreviousNode() const;

    std::int32_t previousValue_;
    TreeNodeID next_;
};

class URActRepTempl : public URActRep {
public:
    // The state before is the page's last editor state.
    URActRepTempl(TFrameRep* page, const MemoURVal& after);

    void Undo() override;
    void Redo() override;
    int GetDescId() const override { return 43; }
    int GetImageIndex() const override { return 116; }

    const MemoURVal& Before() const { return before_; }
    const MemoURVal& After() const { return after_; }

private:
    void Restore(const MemoURVal& state);

    MemoURVal before_;
    MemoURVal after_;
};
