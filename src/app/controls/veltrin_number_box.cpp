/*
 * Replaces the text conversion and checking of Qt's spin box with its own, so that shown text,
 * typed text and value follow one set of rules. The integer flag steers textFromValue,
 * valueFromText and validate alike.
 */
#include "app/controls/veltrin_number_box.h"

#include "app/controls/return_key.h"
#include "app/guarded_call.h"
#include "helpers/number_text.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaMethod>
#include <QRegularExpression>

#include <cfloat>
#include <cmath>

namespace kirn {

namespace {

constexpr double kLimit = 1e30;

} // namespace

TVeltrinNumberBox::TVeltrinNumberBox(QWidget *parent)
    : QDoubleSpinBox(parent)
{
    setLocale(QLocale::c());
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    // The box rounds every value to its decimals: with the most decimals a double has, nothing is
    // rounded away (a value typed as 1234.56 stays the double 1234.56).
    setDecimals(DBL_MAX_10_EXP + DBL_DIG);
    setRange(-kLimit, kLimit);
}

// Rounding loses the fraction for good: 2.5 becomes 2 (halves go to the even number) and stays 2
// after switching back. The text is rewritten in both directions, as going back sets no value.
void TVeltrinNumberBox::SetValueTypeInteger(bool integer)
{
    m_integer = integer;
    if (m_integer)
        setValue(std::nearbyint(value()));
    lineEdit()->setText(textFromValue(value()));
}

double TVeltrinNumberBox::GetRealValue() const
{
    return valueFromText(lineEdit()->text());
}

QString TVeltrinNumberBox::textFromValue(double value) const
{
    // The bound lies just below the largest qint64, about 9.22e18, so the cast cannot overflow;
    // larger values take the general form.
    if (m_integer && std::fabs(value) < 9.2e18)
        return IntToText(static_cast<qint64>(std::nearbyint(value)));
    return FloatToText(value);
}

double TVeltrinNumberBox::valueFromText(const QString &text) const
{
    bool ok = false;
    const double number = TextToFloat(text, &ok);
    if (!ok)
        return 0;
    return m_integer ? std::nearbyint(number) : number;
}

// Text that merely cannot be read yet, such as a lone "-", is Intermediate so that typing can go
// on; so is a number outside the range.
QValidator::State TVeltrinNumberBox::validate(QString &text, int &) const
{
    static const QRegularExpression kReal(QStringLiteral("^[+-]?[0-9]*\\.?[0-9]*([eE][+-]?[0-9]*)?$"));
    static const QRegularExpression kInteger(QStringLiteral("^[+-]?[0-9]*$"));
    if (!(m_integer ? kInteger : kReal).match(text).hasMatch())
        return QValidator::Invalid;
    bool ok = false;
    const double number = TextToFloat(text, &ok);
    if (!ok)
        return QValidator::Intermediate;
    return number >= minimum() && number <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}

// Puts the last value back in place of unreadable text; a readable number is left alone.
void TVeltrinNumberBox::fixup(QString &text) const
{
    bool ok = false;
    TextToFloat(text, &ok);
    if (!ok)
        text = textFromValue(value());
}

void TVeltrinNumberBox::keyPressEvent(QKeyEvent *event)
{
    // A handled Return skips the base class, which would commit the text, so a handler should read
    // GetRealValue() for what is typed.
    if (IsReturnKey(event) && isSignalConnected(QMetaMethod::fromSignal(&TVeltrinNumberBox::OnEnterPressed))) {
        event->accept();
        GuardedCall(QStringLiteral("TVeltrinNumberBox.KeyDown"), [this] { emit OnEnterPressed(this); });
        return;
    }
    QDoubleSpinBox::keyPressEvent(event);
}

} // namespace kirn
