#pragma once
// A combo box whose items are HTML, drawn as such in the list and in the
// closed box; each item keeps its text as written, markup included.
#include <QComboBox>

class THtmlComboBox : public QComboBox {
public:
    THtmlComboBox(QWidget* parent, const QString& name);

    // The item's text without its markup, as it is drawn.
    QString PlainText(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
