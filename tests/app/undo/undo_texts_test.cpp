// The history's descriptions through a language's "undo_redo" texts, in the
// order the main window uses: apply, the grids register theirs, collect.
#include <gtest/gtest.h>

#include <string>

#include "app/lang/lang_text.h"
#include "app/undo/undo_redo.h"

namespace {

// What every grid manager registers.
const char* const kGridDescs[] = {
    "Edit %s.%s \"%s\"->\"%s\"", "Move %s row %d in %s", "Expand/Contract node %d in %s",
    "Show/Hide advanced parameters of %s", "Insert row %d in %s", "Delete row %d in %s", "Clear %s",
};

void RegisterGridDescs(URManager& history)
{
    for (int id = 1; id <= 7; ++id) history.AddDesc(id, kGridDescs[id - 1], "");
}

TEST(UndoTexts, StoredTextsWinAndEveryRegisteredIdReachesTheStore)
{
    LangText en("en");
    en.others["undo_redo"]["005"] = TextElement("Row %d added to %s", "Adds a row", 0);
    URManager history;

    en.ApplyUndoRedo(history);
    RegisterGridDescs(history);
    en.CollectUndoRedo(history);

    const TextContainer& stored = en.others["undo_redo"];
    for (int id = 1; id <= 7; ++id) {
        const TextElement* e = stored.Find(NumberedKey(id));
        ASSERT_NE(e, nullptr) << id;
        if (id == 5) {
            EXPECT_EQ(e->name, "Row %d added to %s");
            EXPECT_EQ(e->desc, "Adds a row");
        } else {
            EXPECT_EQ(e->name, kGridDescs[id - 1]);
            EXPECT_EQ(e->desc, "");
        }
    }
    EXPECT_EQ(history.FindDesc(5)->format, "Row %d added to %s");

    // A language lacking the ids gains them, with the texts shown now.
    LangText ru("ru");
    ru.others["undo_redo"]["002"] = TextElement("Moved", "", 0);
    ru.ApplyUndoRedo(history).CollectUndoRedo(history);
    const TextContainer& gained = ru.others["undo_redo"];
    EXPECT_EQ(gained.Find("002")->name, "Moved");
    EXPECT_EQ(gained.Find("005")->name, "Row %d added to %s");
    EXPECT_EQ(gained.Find("007")->name, "Clear %s");
    EXPECT_EQ(history.FindDesc(2)->format, "Moved");
}

}  // namespace
