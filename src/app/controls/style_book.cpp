/*
 * Keeps style factories in a hash under lower-cased names and runs the matching one each time a
 * control asks for a style. The book in use is a static pointer that active() reads on each call,
 * falling back on one standard book built at first need.
 */
#include "app/controls/style_book.h"

#include "app/controls/standard_styles.h"

namespace kirn {

namespace {

StyleBook *&activeBook()
{
    static StyleBook *book = nullptr;
    return book;
}

} // namespace

StyleBook::StyleBook()
{
    AddStandardStyles(*this);
    m_styleSheet = StandardStyleSheet();
}

StyleBook &StyleBook::active()
{
    static StyleBook standard;
    return activeBook() ? *activeBook() : standard;
}

void StyleBook::setActive(StyleBook *book)
{
    // The pointer is kept, not owned: pass nullptr before the book is destroyed, and active()
    // returns to the standard one.
    activeBook() = book;
}

void StyleBook::addStyle(const QString &styleName, StyleFactory factory)
{
    m_styles.insert(styleName.toLower(), std::move(factory));
}

void StyleBook::removeStyle(const QString &styleName)
{
    m_styles.remove(styleName.toLower());
}

bool StyleBook::hasStyle(const QString &styleName) const
{
    return m_styles.contains(styleName.toLower());
}

QWidget *StyleBook::createStyle(const QString &styleName, QWidget *owner) const
{
    const auto found = m_styles.constFind(styleName.toLower());
    if (found == m_styles.constEnd())
        return nullptr;
    QWidget *root = found.value()(owner);
    if (root)
        root->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    return root;
}

} // namespace kirn
