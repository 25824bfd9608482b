// The style book: the application's Qt style sheet plus named styles. A styled control asks the
// active book for the style of its name, gets a fresh tree of part widgets and looks its parts up
// by object name; a part that is missing, or of another kind, is simply not used.
#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

#include <functional>

namespace kirn {

class StyleBook {
public:
    // Builds the part tree of one style as a child of owner and returns its root.
    using StyleFactory = std::function<QWidget *(QWidget *owner)>;

    // A book with the standard styles and style sheet.
    StyleBook();

    // The main window's book; a standard book until the window names its own.
    static StyleBook &active();
    static void setActive(StyleBook *book);

    void addStyle(const QString &styleName, StyleFactory factory);
    void removeStyle(const QString &styleName);
    bool hasStyle(const QString &styleName) const;
    // The new part tree, or nullptr when the book has no such style.
    QWidget *createStyle(const QString &styleName, QWidget *owner) const;

    const QString &styleSheet() const { return m_styleSheet; }
    void setStyleSheet(const QString &styleSheet) { m_styleSheet = styleSheet; }

private:
    QHash<QString, StyleFactory> m_styles;
    QString m_styleSheet;
};

// The part of a style tree with the given object name when it is a T (the root included).
template <class T> T *FindStylePart(QWidget *styleRoot, const QString &name)
{
    if (!styleRoot)
        return nullptr;
    if (styleRoot->objectName() == name)
        return qobject_cast<T *>(styleRoot);
    QObject *part = styleRoot->findChild<QObject *>(name);
    return qobject_cast<T *>(part);
}

} // namespace kirn
