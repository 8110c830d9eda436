/*
 * Fills a combo box from one list of items, so that a box index and an item index are the same
 * number, and hands the user's choice to a handler without changing any colour itself. For grid
 * cells the link wraps the one selector in a short-lived editor widget, which takes it over as a
 * child and gives it back to its former parent on destruction. The selector can therefore sit in
 * one editor at a time.
 */
#include "app/platform/colour_selector.h"

#include <QColor>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

// The swatches, red first.
constexpr std::uint32_t kSwatches[] = {
    0x000000, 0x993300, 0x333300, 0x003300, 0x003366, 0x000080, 0x333335, 0x333333, 0x800000, 0xFF6600,
    0x808000, 0x008000, 0x008080, 0x0000FF, 0x666699, 0x808080, 0xFF0000, 0xFF9900, 0x99CC00, 0x339966,
    0x33CCCC, 0x3366FF, 0x800080, 0x999999, 0xFF00FF, 0xFFCC00, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x00CCFF,
    0x993366, 0xC0C0C0, 0xFF99CC, 0xFFCC99, 0xFFFF99, 0xCCFFCC, 0xCCFFFF, 0x99CCFF, 0xCC99FF, 0xFFFFFF};

// Swaps the red and blue bytes and leaves green in place: 0xFF6600 becomes 0x0066FF.
TGridColour FromRgb(std::uint32_t rgb) { return ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu); }

// Holds the selector while a cell is edited. The view deletes its editor,
// so the selector leaves before that. The view watches this widget for the
// end of the edit, while the focus is the selector's: its focus changes
// within the window are passed on, those to a pop-up or a dialog it opened
// are not.
class ColourEditor : public QWidget {
public:
    // The former parent is read in the initializer list, before addWidget makes the selector a
    // child of this editor.
    ColourEditor(QWidget* parent, TColourSelector& selector)
        : QWidget(parent), selector_(&selector), home_(selector.parentWidget())
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(&selector);
        selector.show();
        setFocusProxy(&selector);
        selector.installEventFilter(this);
    }
    // Runs before QWidget deletes its children, so the selector is no longer among them. The
    // pointer is null if the selector was destroyed first, and then there is nothing to give back.
    ~ColourEditor() override
    {
        if (!selector_) return;
        selector_->removeEventFilter(this);
        selector_->hide();
        selector_->setParent(home_);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == selector_ && event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
                QFocusEvent out(QEvent::FocusOut, reason);
                QCoreApplication::sendEvent(this, &out);
            }
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    QPointer<TColourSelector> selector_;
    QPointer<QWidget> home_;
};

}  // namespace

TColourSelector::TColourSelector(QWidget* parent, const QString& name) : QComboBox(parent)
{
    setObjectName(name);
    items_.push_back({QStringLiteral("Random"), std::nullopt});
    // The swatches take indices 1 to 40, between "Random" at 0 and "More Colors..." at 41;
    // kRandomIndex and kMoreIndex rely on this order and count.
    for (std::uint32_t rgb : kSwatches)
        items_.push_back({QStringLiteral("#%1").arg(rgb, 6, 16, QLatin1Char('0')).toUpper(), FromRgb(rgb)});
    items_.push_back({QStringLiteral("More Colors..."), std::nullopt});
    for (const TColourSelectorItem& item : items_) {
        if (item.colour) {
            QPixmap swatch(12, 12);
            swatch.fill(TGridView::ScreenColour(*item.colour));
            addItem(QIcon(swatch), item.caption);
        } else {
            addItem(item.caption);
        }
    }
    // Adding the first entry to an empty combo box makes it current; this takes the choice back.
    setCurrentIndex(-1);
    // Qt raises activated for the user's choice only, so setCurrentIndex in SetSelectedColour does
    // not call the handler.
    connect(this, &QComboBox::activated, this, [this](int index) { Select(index); });
}

const TColourSelectorItem* TColourSelector::Item(int index) const
{
    if (index < 0 || index >= static_cast<int>(items_.size())) return nullptr;
    return &items_[static_cast<std::size_t>(index)];
}

// Shows the first entry with this colour: 0x0066FF is found at index 10. The two entries without a
// colour never match, and a colour that is no swatch leaves the box blank but is still kept in
// selected_.
void TColourSelector::SetSelectedColour(TGridColour colour)
{
    selected_ = colour;
    int shown = -1;
    for (std::size_t i = 0; i < items_.size() && shown < 0; ++i) {
        if (items_[i].colour == colour) shown = static_cast<int>(i);
    }
    setCurrentIndex(shown);
}

// An index outside the list still reaches the handler, with a null item.
void TColourSelector::Select(int index)
{
    if (OnSelect) OnSelect(this, index, Item(index));
}

QWidget* TColourEditLink::CreateEditor(QWidget* parent)
{
    if (!selector_) return nullptr;
    return new ColourEditor(parent, *selector_);
}

void TColourEditLink::GetEditorValue(TGrid& grid, std::string& value)
{
    if (OnGetEditorValue) OnGetEditorValue(this, grid, value);
}
