#pragma once
// The components a form, a frame or a page of the solution frame owns, as the
// form walk sees them. Each window fills its registry in its constructor, in
// design order; each entry is an adapter that reads and writes the object's
// texts as windows-1251 through the codec. The kind tag decides which texts
// an object has, not its Qt class: a QLabel showing a picture is an Image.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/lang/form_texts.h"

// The dynamic property that records the font character set a language gives
// a component: Qt draws Unicode, so the value changes nothing on screen.
inline constexpr const char* kCharsetProperty = "charset";
// The property a plain panel keeps its caption in.
inline constexpr const char* kPanelCaptionProperty = "caption";

void SetFontCharset(QObject* object, std::uint8_t charset);

// A dialog's title under the key "Caption" of its container, for the hooks
// of windows whose title is a text of theirs: applying sets a stored title
// that is not empty; collecting enters the title shown where none is stored.
void ApplyWindowTitle(QWidget& window, const TextContainer& container);
void CollectWindowTitle(const QWidget& window, TextContainer& container);
// 0 when none was recorded.
std::uint8_t FontCharset(const QObject* object);

// One registered object behind the walk's component interface. An object
// deleted since its registration is of no kind and takes no text.
class TQtTextComponent : public TextComponent {
public:
    // The caption and hint the object shows now are its registered texts.
    TQtTextComponent(QObject* object, TextKind kind, const QString& name);

    QObject* Object() const { return object_; }

    std::string Name() const override { return name_; }
    TextKind Kind() const override;
    TextRole Role() const override;
    bool HasAction() const override;
    std::string Caption() const override;
    void SetCaption(const std::string& text) override;
    std::string Hint() const override;
    void SetHint(const std::string& text) override;
    // A combo box's items and an HTML label's lines each followed by CR LF,
    // a caption panel's caption bar, a progress bar's text format; empty for
    // the other kinds. Setting lines splits at CR LF, LF or CR, and replacing
    // them raises none of the widget's signals.
    std::string MainText() const override;
    void SetMainText(const std::string& text) override;
    void SetFontCharset(std::uint8_t charset) override;
    std::int32_t ImageIndex() const override;
    std::string RegisteredCaption() const override { return registeredCaption_; }
    std::string RegisteredHint() const override { return registeredHint_; }
    std::string RegisteredMainText() const override { return registeredMainText_; }

private:
    QPointer<QObject> object_;
    TextKind kind_;
    std::string name_;
    std::string registeredCaption_;
    std::string registeredHint_;
    std::string registeredMainText_;
};

class TComponentRegistry : public TextOwner {
public:
    // The owner's objectName keys its container; hooks may be null.
    explicit TComponentRegistry(QObject* owner, TextHooks* hooks = nullptr) : owner_(owner), hooks_(hooks) {}

    // Registers the object under its objectName, or under the name given.
    TQtTextComponent& Add(QObject* object, TextKind kind);
    TQtTextComponent& Add(QObject* object, TextKind kind, const QString& name);
    void SetHooks(TextHooks* hooks) { hooks_ = hooks; }
    QObject* Owner() const { return owner_; }
    QObject* Object(std::size_t index) const { return components_.at(index)->Object(); }
    // Records the character set on the owner and on every registered object.
    void SetFontCharset(std::uint8_t charset);

    std::string Name() const override;
    std::size_t ComponentCount() const override { return components_.size(); }
    TextComponent& Component(std::size_t index) override { return *components_.at(index); }
    TextHooks* Hooks() override { return hooks_; }

private:
    QPointer<QObject> owner_;
    TextHooks* hooks_;
    std::vector<std::unique_ptr<TQtTextComponent>> components_;
};
