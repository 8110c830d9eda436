#pragma once
// A drop-down of colours: "Random", forty swatches and "More Colors...".
// Choosing an entry raises the select event; which colour that makes is the
// handler's to decide. Colours are the window library's, 0x00BBGGRR.
//
// The edit link shows the one selector as the editor of a grid cell: the
// selector moves into the editor while the edit lasts and goes back to where
// it was when the view closes the editor.
#include <QComboBox>
#include <QPointer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/platform/grid/grid_types.h"
#include "app/platform/grid/grid_view.h"

struct TColourSelectorItem {
    QString caption;
    // None for the two entries that are no swatch.
    std::optional<TGridColour> colour;
};

class TColourSelector : public QComboBox {
public:
    static constexpr int kRandomIndex = 0;
    static constexpr int kMoreIndex = 41;

    TColourSelector(QWidget* parent, const QString& name);

    const std::vector<TColourSelectorItem>& Items() const { return items_; }
    // Null outside the list.
    const TColourSelectorItem* Item(int index) const;

    // The colour being chosen, and the one the box shows as chosen.
    TGridColour Colour() const { return colour_; }
    void SetColour(TGridColour colour) { colour_ = colour; }
    TGridColour SelectedColour() const { return selected_; }
    void SetSelectedColour(TGridColour colour);

    // Raises the select event as choosing the entry does.
    void Select(int index);
    std::function<void(TColourSelector* sender, int index, const TColourSelectorItem* item)> OnSelect;

private:
    std::vector<TColourSelectorItem> items_;
    TGridColour colour_ = 0xFFFFFF;
    TGridColour selected_ = 0xFFFFFF;
};

class TColourEditLink : public TGridWidgetLink {
public:
    // The selector is borrowed.
    explicit TColourEditLink(TColourSelector& selector) : selector_(&selector) {}

    QWidget* CreateEditor(QWidget* parent) override;
    void GetEditorValue(TGrid& grid, std::string& value) override;

    std::function<void(TColourEditLink* sender, TGrid& grid, std::string& value)> OnGetEditorValue;

private:
    QPointer<TColourSelector> selector_;
};
