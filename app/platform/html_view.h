#pragma once
// An HTML viewer for the engine's windows-1251 pages: "idx:N" images come
// from the image list, and it loads nothing else of its own (no file, no
// network, no link followed).
#include <QTextBrowser>
#include <cstdint>
#include <string>

class TImageList;

class THtmlView : public QTextBrowser {
public:
    THtmlView(QWidget* parent, const QString& name, const TImageList* images);

    // The text as loaded, windows-1251; no base reference is set.
    void LoadFromString(const std::string& text);
    const std::string& Text() const { return text_; }
    // A window colour word, 0x00BBGGRR.
    void SetBackground(std::uint32_t colour);
    std::uint32_t Background() const { return background_; }

    QVariant loadResource(int type, const QUrl& name) override;

private:
    const TImageList* images_;
    std::string text_;
    std::uint32_t background_ = 0xFFFFFF;
};
