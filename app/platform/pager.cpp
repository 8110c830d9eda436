/*
 * Caption, hint and visibility live in the pager's tabs, not in the pages: each page call looks up
 * the page's present index and passes on to that tab. Page changes and close clicks reach the
 * program through two handlers, either of which may be unset.
 */
#include "app/platform/pager.h"

#include "app/platform/grid/grid_view.h"
#include "app/platform/image_list.h"

#include <QTabBar>

TPagerPage::TPagerPage(QObject* owner, TPager* pager, const QString& name) : QWidget(pager), pager_(pager)
{
    setObjectName(name);
    pager->addTab(this, QString());
    // The page is a child of the pager, so a separate owner needs this link to take the page
    // along. With the page as context, the link ends if the page goes first.
    if (owner && owner != pager) connect(owner, &QObject::destroyed, this, [this] { delete this; });
}

int TPagerPage::PageIndex() const { return pager_->indexOf(this); }
QString TPagerPage::Caption() const { return pager_->tabText(PageIndex()); }
void TPagerPage::SetCaption(const QString& caption) { pager_->setTabText(PageIndex(), caption); }

QString TPagerPage::Hint() const { return pager_->tabToolTip(PageIndex()); }
void TPagerPage::SetHint(const QString& hint) { pager_->setTabToolTip(PageIndex(), hint); }

void TPagerPage::SetImageIndex(int index)
{
    imageIndex_ = index;
    const TImageList* images = pager_->Images();
    // The index is kept without an image list too; the tab's icon is then empty.
    pager_->setTabIcon(PageIndex(), images ? images->Icon(index) : QIcon());
}

bool TPagerPage::TabVisible() const { return pager_->isTabVisible(PageIndex()); }
void TPagerPage::SetTabVisible(bool visible) { pager_->setTabVisible(PageIndex(), visible); }

TPager::TPager(QWidget* parent, const QString& name, const TImageList* images) : QTabWidget(parent), images_(images)
{
    setObjectName(name);
    setTabsClosable(true);
    setDocumentMode(true);
    connect(this, &QTabWidget::currentChanged, this, [this] {
        // Runs before OnChange, and over the whole window rather than one page.
        CommitGridEdits(window());
        if (OnChange) OnChange(this);
    });
    connect(this, &QTabWidget::tabCloseRequested, this, [this](int index) {
        bool allow = true;
        if (OnClosePage) OnClosePage(this, index, allow);
    });
}

int TPager::TabHeight() const { return tabBar()->isHidden() ? 0 : tabBar()->height(); }

// Null for an index out of range or a widget of another type; so ActivePage() is null in an empty
// pager, where the current index is -1.
TPagerPage* TPager::Pages(int index) const { return dynamic_cast<TPagerPage*>(widget(index)); }
