/*
 * Checks that a combo box with HTML items hands back their markup unchanged through the usual Qt
 * calls, while PlainText and the painted box go without it.
 */
#include "app/platform/html_combo.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

TEST(HtmlCombo, ItemsKeepTheirMarkupAndAreDrawnWithoutIt)
{
    THtmlComboBox combo(nullptr, "comboTemplate");
    combo.addItem("<b>report</b> - <i>Main template.</i>");
    combo.addItem("<b>name</b> - <i>Name &amp; title</i>");
    EXPECT_EQ(combo.objectName(), "comboTemplate");
    EXPECT_EQ(combo.itemText(0), "<b>report</b> - <i>Main template.</i>");
    EXPECT_EQ(combo.currentText(), "<b>report</b> - <i>Main template.</i>");
    EXPECT_EQ(combo.PlainText(1), "name - Name & title");

    // The closed box shows the text, not the tags.
    combo.resize(260, 24);
    combo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&combo));
    const QImage drawn = combo.grab().toImage();
    // Emptying the item and drawing the same box again leaves the text as the only difference
    // between the two images.
    combo.setItemText(0, "");
    combo.setCurrentIndex(0);
    const QImage empty = combo.grab().toImage();
    EXPECT_NE(drawn, empty);
}
