#pragma once
// The main window's pager: pages with a caption, an image and a close button
// on each tab. The close button only asks the handler; the pager never
// removes a page itself. A hidden tab keeps every page's index.
#include <QTabWidget>
#include <functional>

class TImageList;
class TPager;

class TPagerPage : public QWidget {
public:
    // Deleting the owner deletes the page; so does deleting the pager.
    TPagerPage(QObject* owner, TPager* pager, const QString& name = {});

    TPager* Pager() const { return pager_; }
    int PageIndex() const;
    QString Caption() const;
    void SetCaption(const QString& caption);
    // The tab's tool tip.
    QString Hint() const;
    void SetHint(const QString& hint);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index);
    bool TabVisible() const;
    void SetTabVisible(bool visible);

private:
    TPager* pager_;
    int imageIndex_ = -1;
};

class TPager : public QTabWidget {
public:
    TPager(QWidget* parent, const QString& name, const TImageList* images);

    const TImageList* Images() const { return images_; }
    int PageCount() const { return count(); }
    TPagerPage* Pages(int index) const;
    int ActivePageIndex() const { return currentIndex(); }
    void SetActivePageIndex(int index) { setCurrentIndex(index); }
    TPagerPage* ActivePage() const { return Pages(currentIndex()); }
    // The height of the row of tabs as laid out; 0 while the tabs are hidden.
    int TabHeight() const;

    // The active page changed: once per change.
    std::function<void(TPager* sender)> OnChange;
    // A tab's close button: the page index and whether closing is allowed.
    std::function<void(TPager* sender, int pageIndex, bool& allow)> OnClosePage;

private:
    const TImageList* images_;
};
