// The typed editors of the one-column strategy: per kind of property a generator that makes and
// binds the control, an updater that shows the value again, and a change handler that writes
// what the user entered.
#include "screens/editors/layout_strategy_one_column.h"

#include "app/controls/palette.h"
#include "app/controls/veltrin_edit.h"
#include "app/controls/veltrin_number_box.h"
#include "app/dialog_service.h"
#include "helpers/number_text.h"
#include "model/application_link.h"
#include "model/area_item_class_mappings.h"
#include "model/ibf_file.h"
#include "model/reflection.h"
#include "screens/editors/generated_editor_adapter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kirn {

namespace {

constexpr int kEditorPixelSize = 16;
// In milliseconds. It has to stay above the one second that DateEditorChange adds to a chosen day,
// or a date this editor wrote itself would no longer count as that day.
constexpr qint64 kTwoSeconds = 2000;
// The text of an editable value list that its change handler took last.
const char *const kHandledText = "kirnHandledText";
// Set while a change of a box's entry is handled, so that the pick that made it counts once.
const char *const kIndexChangeHandled = "kirnIndexChangeHandled";

// Text edits, number boxes and combo edits: bold black text of size 16, 28 high. A disabled
// editor shows its text in grey, so that a read-only form does not look editable.
void ApplyEditorTextStyle(QWidget *editor)
{
    // Starts from the editor's own font and palette, so that the family and the colours not set
    // here stay as they are.
    QFont font = editor->font();
    font.setPixelSize(kEditorPixelSize);
    font.setBold(true);
    editor->setFont(font);
    QPalette palette = editor->palette();
    // Both groups are set, so that the text keeps its colour when the window loses the focus.
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive })
        palette.setColor(group, QPalette::Text, QColor::fromRgba(kBlack));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor::fromRgba(kMidGrey));
    editor->setPalette(palette);
    editor->setFixedHeight(TLayoutStrategyOneColumn::kEditorHeight);
}

// The text a value is shown with: integers in decimal, numbers in the general 15-digit form.
QString ValueText(const Value &value)
{
    // A null value gives an empty text, so in an edit or a box it looks the same as a present
    // empty text; only the value itself tells them apart.
    switch (value.kind()) {
    case Value::Kind::Empty:
        return QString();
    case Value::Kind::Int32:
    case Value::Kind::Int64:
        return IntToText(value.toInt64());
    case Value::Kind::Double:
        return FloatToText(value.toDouble());
    case Value::Kind::DateTime:
        return value.toDateTime().toText();
    default:
        return value.toText();
    }
}

// The most characters a text property takes: its declared size minus one; none without one.
int MaxTextLength(const TAreaItemPropertyMappingAccessor *property)
{
    // A property can come without reflection data; it then has no declared size and counts as
    // unlimited.
    const auto *size = property->ReflectedProperty
        ? property->ReflectedProperty->GetCustomAttribute<StringSizeAttribute>()
        : nullptr;
    // A declared size of 51 gives 50 characters. Callers set a limit only for a result above 0, so
    // both -1 and the 0 of a declared size of 1 leave the editor without one.
    return size ? size->size - 1 : -1;
}

// An integer value of the property's own width.
Value IntegerValue(const TAreaItemPropertyMappingAccessor *property, qint64 number)
{
    // Without reflection data the value is taken as 32 bits wide.
    if (property->ReflectedProperty && property->ReflectedProperty->type().kind() == TypeInfo::Kind::Int64)
        return Value::int64(number);
    // The cast would cut a larger number, so callers check a number with FitsInt32 first. They do
    // so for 64-bit properties too, which therefore take only the 32-bit range from these editors.
    return Value::int32(static_cast<qint32>(number));
}

bool FitsInt32(qint64 number)
{
    // Both ends count as fitting: 2147483647 passes, 2147483648 does not.
    return number >= std::numeric_limits<qint32>::min() && number <= std::numeric_limits<qint32>::max();
}

bool IsIntegerKind(EditorKind kind)
{
    // The plain and the nullable kind are sorted, restricted and read alike; they part only where
    // there is no number to write, which IsNullableKind decides.
    return kind == EditorKind::ValueListInteger || kind == EditorKind::NullableValueListInteger;
}

bool IsDoubleKind(EditorKind kind)
{
    return kind == EditorKind::ValueListDouble || kind == EditorKind::NullableValueListDouble;
}

bool IsNullableKind(EditorKind kind)
{
    // For these number kinds a missing number is written as null, where the plain kinds write 0 or
    // nothing. Text kinds never get that far in ValueListEditorChange, so an emptied nullable text
    // box writes an empty text.
    return kind == EditorKind::NullableValueListInteger || kind == EditorKind::NullableValueListDouble
        || kind == EditorKind::NullableValueListString;
}

void ShowInvalidNumber(const QString &text, bool integer)
{
    GDialogService().ShowMessage(text
        + (integer ? QStringLiteral(" is not a valid integer number")
                   : QStringLiteral(" is not a valid floating point number")));
}

// Integer and double lists sort by value (a text that is no number counts as 0), texts by text.
void SortValueList(QStringList &list, EditorKind kind)
{
    // Compared as texts "10" would come before "9"; by value the entries "10", "9", "abc" become
    // "abc", "9", "10". The integer kinds are read as doubles here too, which is enough for the
    // order.
    if (IsIntegerKind(kind) || IsDoubleKind(kind)) {
        const auto number = [](const QString &text) {
            bool ok = false;
            const double value = TextToFloat(text, &ok);
            return ok ? value : 0.0;
        };
        // The stable sort keeps entries of equal value, such as "abc" and "0", in the order in
        // which the property gave them.
        std::stable_sort(
            list.begin(), list.end(), [&number](const QString &a, const QString &b) { return number(a) < number(b); });
        return;
    }
    // Case is ignored, so entries that differ only in case count as equal and stay in their given
    // order.
    std::stable_sort(list.begin(), list.end(),
        [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}

QStringList LoadValueList(const TAreaItemPropertyMappingAccessor *property, EditorKind kind, bool &isManualEntry)
{
    const TIBF_File *file = GApplicationLink().CurrentFile();
    // The accessor also sets isManualEntry, which decides whether the user may type a value that
    // is not in the list. Without an open file the list is asked for with a null program.
    QStringList list = property->GetValueListStrings(file ? file->_Program() : nullptr, isManualEntry);
    SortValueList(list, kind);
    return list;
}

void SelectEntry(QComboBox *combo, const QString &text)
{
    // The fixed-string match compares the whole text but ignores case, so a stored "gas" selects
    // the entry "Gas". A text that is not in the list gives -1 and leaves the box without a
    // selection, as an empty text does.
    combo->setCurrentIndex(text.isEmpty() ? -1 : combo->findText(text, Qt::MatchFixedString));
}

} // namespace

// ---- Text edits -------------------------------------------------------------------------------

TVeltrinEdit *TLayoutStrategyOneColumn::CreateAndSetupTextEdit(
    const TAreaItemPropertyMappingAccessor *propertyType, QWidget *layout, double &editorHeight)
{
    auto *edit = new TVeltrinEdit(layout);
    ApplyEditorTextStyle(edit);
    SetupEditor(edit, propertyType, layout, editorHeight, true);
    return edit;
}

// Makes the edit for all five text kinds: the kind picks the input limits here and the change
// handler further down. The value is shown before anything is connected.
QWidget *TLayoutStrategyOneColumn::GenerateTextEditor(
    const TAreaItemPropertyMappingAccessor *propertyType, QWidget *layout, double &editorHeight, EditorKind kind)
{
    TVeltrinEdit *edit = CreateAndSetupTextEdit(propertyType, layout, editorHeight);
    switch (kind) {
    case EditorKind::NullableInteger:
        // The validator limits the characters, not their order: "1-2" can still be typed, and
        // NullableIntegerEditorChange has to deal with it. Eleven characters are just enough for
        // the longest 32-bit number, "-2147483648".
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9]*")), edit));
        edit->setMaxLength(11);
        break;
    case EditorKind::NullableDouble:
        // As with integers, only the characters are checked, so a text such as "1.2.3" gets
        // through to NullableDoubleEditorChange.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9.]*")), edit));
        break;
    case EditorKind::ReadOnlyText:
        edit->setReadOnly(true);
        break;
    default:
        edit->setPlaceholderText(QStringLiteral("Enter text"));
        // The limit is set before the text, and QLineEdit cuts a text that is too long for it, so
        // a stored text above the declared size is shown shortened.
        if (MaxTextLength(propertyType) > 0)
            edit->setMaxLength(MaxTextLength(propertyType));
        break;
    }
    // Without an instance there is no value to show or write: the edit stays empty and
    // unconnected.
    if (!boInstance)
        return edit;
    edit->setText(ValueText(propertyType->GetValue(*boInstance)));
    if (kind == EditorKind::ReadOnlyText)
        return edit;
    // textEdited fires on the user's own edits and not on setText, so showing a value never counts
    // as a change. It fires at each keystroke, so the property follows the typing and the handlers
    // must put up with half-typed numbers.
    connect(edit, &QLineEdit::textEdited, this, [this, edit, kind] {
        Guarded("EditorChange", [this, edit, kind] {
            switch (kind) {
            case EditorKind::NullableInteger:
                return NullableIntegerEditorChange(edit);
            case EditorKind::NullableDouble:
                return NullableDoubleEditorChange(edit);
            case EditorKind::NullableString:
                return NullableStringEditorChange(edit);
            default:
                return StringEditorChange(edit);
            }
        });
    });
    // The typed text was already written by textEdited; Enter is passed on separately to
    // EditorOnChange.
    connect(edit, &TVeltrinEdit::OnEnterPressed, this,
        [this](QObject *sender) { Guarded("EditorOnChange", [this, sender] { EditorOnChange(sender); }); });
    return edit;
}

QWidget *TLayoutStrategyOneColumn::GenerateStringEditor(
    const TAreaItemPropertyMappingAccessor *propertyType, QWidget *layout, double &editorHeight)
{
    return GenerateTextEditor(propertyType, layout, editorHeight, EditorKind::String);
}

QWidget *TLayoutStrategyOneColumn::GenerateNullableStringEditor(
    const TAreaItemPropertyMappingAccessor *propertyType, QWidget *layout, double &editorHeight)
{
    return GenerateTextEditor(propertyType, layout, editorHeight, EditorKind::NullableString);
}

QWidget *TLayoutStrategyOneColumn::GenerateNullableIntegerEditor(
    const TAreaItemPropertyMappingAccessor *propertyType, QWidget *layout, double &editorHeight)
{
    return GenerateTextEditor(propertyType, layout, editorHeight, EditorKind::NullableInteger);
}

QWidget *TLayoutStrategyOneColumn::GenerateNullableDoubleEditor(
    const TAreaItemPropertyMappingAccessor *propertyType, QWidget *layout, double &editorHeight)
{
    return GenerateTextEditor(propertyType, layout, editorHeight, EditorKind::NullableDouble);
}

QWidget *TLayoutStrategyOneColumn::GenerateReadOnlyTextEditor(
    const TAreaItemPropertyMappingAccessor *propertyType, QWidget *layout, double &editorHeight)
{
    return GenerateTextEditor(propertyType, layout, editorHeight, EditorKind::ReadOnlyText);
}

void TLayoutStrategyOneColumn::StringEditorChange(QObject *sender)
{
    WriteEdit(sender, Value::text(static_cast<QLineEdit *>(sender)->text()));
}

void TLayoutStrategyOneColumn::NullableStringEditorChange(QObject *sender)
{
    // An emptied edit keeps a present empty text.
    WriteEdit(sender, Value::text(static_cast<QLineEdit *>(sender)->text()));
}

void TLayoutStrategyOneColumn::NullableIntegerEditorChange(QObject *sender)
{
    const QString text = static_cast<QLineEdit *>(sender)->text();
    // An emptied edit means null, not 0.
    if (text.isEmpty()) {
        WriteEdit(sender, Value());
        return;
    }
    bool ok = false;
    const qint64 number = TextToInt(text, &ok);
    // A lone minus is the start of a negative number: it writes nothing and brings no message, and
    // the property keeps its former value until a digit follows.
    if (text != u"-") {
        // A text can be a number and still be too large: "3000000000" has only ten characters, but
        // it does not fit 32 bits and ends in the message below.
        if (ok && FitsInt32(number)) {
            TBOEditorAdpaterItem *binding = boEditorAdapter->FindByEditor(sender);
            // IntegerValue needs the bound property to choose the width. Without a binding
            // WriteEdit drops the value anyway, so the fallback only avoids the null pointer.
            WriteEdit(sender, binding ? IntegerValue(binding->boProperty, number) : Value::int32(qint32(number)));
            return;
        }
        ShowInvalidNumber(text, true);
    }
    // WriteEdit ends with this call as well, so the group status is brought up to date whether or
    // not something was written.
    UpdateGroupStatus();
}

void TLayoutStrategyOneColumn::NullableDoubleEditorChange(QObject *sender)
{
    const QString text = static_cast<QLineEdit *>(sender)->text();
    if (text.isEmpty()) {
        WriteEdit(sender, Value());
        return;
    }
    // Both texts are the start of a number, as in "-5" or ".5", so they pass without a message and
    // without a write. Another text that does not read as a number is reported, and the property
    // keeps the last number that did.
    if (text != u"-" && text != u".") {
        bool ok = false;
        const double number = TextToFloat(text, &ok);
        if (ok) {
            WriteEdit(sender, Value::number(number));
            return;
        }
        ShowInvalidNumber(text, false);
    }
    UpdateGroupStatus();
}

// Shows the bound value again for all text kinds. An item whose editor is no line edit, or whose
// value cannot be fetched, is left as it is.
void TLayoutStrategyOneColumn::UpdateTextEditor(TBOEditorAdpaterItem *item)
{
    Value value;
    auto *edit = qobject_cast<QLineEdit *>(item->editor);
    if (!edit || !boEditorAdapter->GetBOProperty(item, value))
        return;
    // setText does not emit textEdited but does emit textChanged; the blocker keeps that from any
    // listener too.
    const QSignalBlocker blocker(edit);
    edit->setText(ValueText(value));
}

void TLayoutStrategyOneColumn::UpdateStringEditor(TBOEditorAdpaterItem *item)
{
    UpdateTextEditor(item);
}

void TLayoutStrategyOneColumn::UpdateNullableStringEditor(TBOEditorAdpaterItem *item)
{
    UpdateTextEditor(item);
}

void TLayoutStrategyOneColumn::UpdateReadOnlyTextEditor(TBOEditorAdpaterItem *item)
{
    UpdateTextEditor(item);
}

void TLayoutStrategyOneColumn::UpdateNullableIntegerEditor(TBOEditorAdpaterItem *item)
{
    UpdateTextEditor(item);
}

void TLayoutStrategyOneColumn::UpdateNullableDoubleEditor(TBOEditorAdpaterItem *item)
{
    UpdateTextEditor(item);
}

// ---- Number boxes -----------------------------------------------------------------------------

QWidget *TLayoutStrategyOneColumn::GenerateNumberBox(
    const TAreaItemPropertyMappingAccessor *propertyType, QWidget *layout, double &editorHeight, bool integer)
{
    auto *box = new TVeltrinNumberBox(layout);
    ApplyEditorTextStyle(box);
    box->SetValueTypeInteger(integer);
    SetupEditor(box, propertyType, layout, editorHeight, true);
    if (!boInstance)
        return box;
    const Value value = propertyType->GetValue(*boInstance);
    // The box has no empty state, so null is shown as 0. The connection is made only afterwards,
    // so that showing it does not write that 0 over the null.
    box->setValue(value.isEmpty() ? 0 : value.toDouble());
    // Unlike textEdited, valueChanged also fires when code sets the value. That is why the
    // connection comes after the first setValue, and why UpdateNumberBox blocks signals.
    connect(box, &QDoubleSpinBox::valueChanged, this, [this, box, integer] {
        Guarded("NumberEditorChange", [this, box, integer] {
            if (integer)
                IntegerEditorChange(box);
            else
                DoubleEditorChange(box);
        });
    });
    connect(box, &TVeltrinNumberBox::OnEnterPressed, this,
        [this](QObject *sender) { Guarded("EditorOnChange", [this, sender] { EditorOnChange(sender); }); });
    return box;
}

QWidget *TLayoutStrategyOneColumn::GenerateIntegerEditor(
    const TAreaItemPropertyMappingAccessor *propertyType, QWidget *layout, double &editorHeight)
{
    return GenerateNumberBox(propertyType, layout, editorHeight, true);
}

QWidget *TLayoutStrategyOneColumn::GenerateDoubleEditor(
    const TAreaItemPropertyMappingAccessor *propertyType, QWidget *layout, double &editorHeight)
{
    return GenerateNumberBox(propertyType, layout, editorHeight, false);
}

void TLayoutStrategyOneColumn::IntegerEditorChange(QObject *sender)
{
    // Rounds rather than cuts, so 2.9999999 becomes 3 and not 2. In the default rounding mode a
    // half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    const double number = std::nearbyint(static_cast<TVeltrinNumberBox *>(sender)->GetRealValue());
    TBOEditorAdpaterItem *binding = boEditorAdapter->FindByEditor(sender);
    // A number outside 32 bits writes nothing and, other than in the text edit, brings no message;
    // the property keeps its former value.
    if (binding && binding->boProperty && FitsInt32(static_cast<qint64>(number))) {
        WriteEdit(sender, IntegerValue(binding->boProperty, static_cast<qint64>(number)));
        return;
    }
    UpdateGroupStatus();
}

void TLayoutStrategyOneColumn::DoubleEditorChange(QObject *sender)
{
    WriteEdit(sender, Value::number(static_cast<TVeltrinNumberBox *>(sender)->GetRealValue()));
}

void TLayoutStrategyOneColumn::UpdateNumberBox(TBOEditorAdpaterItem *item)
{
    Value value;
    auto *box = qobject_cast<TVeltrinNumberBox *>(item->editor);
    if (!box || !boEditorAdapter->GetBOProperty(item, value))
        return;
    // Without the blocker setValue would emit valueChanged and the handler would write the shown
    // value back; a null shown as 0 would then be stored as 0.
    const QSignalBlocker blocker(box);
    box->setValue(value.isEmpty() ? 0 : value.toDouble());
}

void TLayoutStrategyOneColumn::UpdateIntegerEditor(TBOEditorAdpaterItem *item)
{
    UpdateNumberBox(item);
}

void TLayoutStrategyOneColumn::UpdateDoubleEditor(TBOEditorAdpaterItem *item)
{
    UpdateNumberBox(item);
}

// ---- Check boxes ------------------------------------------------------------------------------

QWidget *TLayoutStrategyOneColumn::GenerateCheckBox(
    const TAreaItemPropertyMappingAccessor *propertyType, QWidget *layout, double &editorHeight, bool nullable)
{
    auto *check = new QCheckBox(layout);
    check->setFixedSize(80, 30);
    // A box big enough to hit with a finger.
    check->setStyleSheet(QStringLiteral("QCheckBox::indicator { width: 22px; height: 22px; }"));
    SetupEditor(check, propertyType, layout, editorHeight, false);
    if (!boInstance)
        return check;
    const Value value = propertyType->GetValue(*boInstance);
    // Null looks like false. The first click on such a box writes true, so it takes a second click
    // to store false. Connecting only after this line keeps the null until the user clicks.
    check->setChecked(!value.isEmpty() && value.toBool());
    connect(check, &QCheckBox::toggled, this, [this, check, nullable] {
        Guarded("BoolEditorChange", [this, check, nullable] {
            if (nullable)
                NullableBoolEditorChange(check);
            else
                BoolEditorChange(check);
        });
    });
    return check;
}

QWidget *TLayoutStrategyOneColumn::GenerateBoolEditor(
    const TAreaItemPropertyMappingAccessor *propertyType, QWidget *layout, double &editorHeight)
{
    return GenerateCheckBox(propertyType, layout, editorHeight, false);
}

QWidget *TLayoutStrategyOneColumn::GenerateNullableBooleanEditor(
    const TAreaItemPropertyMappingAccessor *propertyType, QWidget *layout, double &editorHeight)
{
    return GenerateCheckBox(propertyType, layout, editorHeight, true);
}

void TLayoutStrategyOneColumn::BoolEditorChange(QObject *sender)
{
    WriteEdit(sender, Value::boolean(static_cast<QCheckBox *>(sender)->isChecked()));
}

void TLayoutStrategyOneColumn::NullableBoolEditorChange(QObject *sender)
{
    // A check box writes true or false, never null.
    WriteEdit(sender, Value::boolean(static_cast<QCheckBox *>(sender)->isChecked()));
}

void TLayoutStrategyOneColumn::UpdateCheckBox(TBOEditorAdpaterItem *item)
{
    Value value;
    auto *check = qobject_cast<QCheckBox *>(item->editor);
    if (!check || !boEditorAdapter->GetBOProperty(item, value))
        return;
    // setChecked emits toggled when the state changes, which would write the value back through
    // the change handler.
    const QSignalBlocker blocker(check);
    check->setChecked(!value.isEmpty() && value.toBool());
}

void TLayoutStrategyOneColumn::UpdateBoolEditor(TBOEditorAdpaterItem *item)
{
    UpdateCheckBox(item);
}

void TLayoutStrategyOneColumn::UpdateNullableBooleanEditor(TBOEditorAdpaterItem *item)
{
    UpdateCheckBox(item);
}

// ---- Dates ------------------------------------------------------------------------------------

QWidget *TLayoutStrategyOneColumn::GenerateDateEditor(
    const TAreaItemPropertyMappingAccessor *propertyType, QWidget *layout, double &editorHeight)
{
    // A date edit cannot be empty. For a null value it keeps the control's own start date, and the
    // property stays null until the user changes the date.
    auto *edit = new QDateEdit(layout);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    ApplyEditorTextStyle(edit);
    SetupEditor(edit, propertyType, layout, editorHeight, true);
    if (!boInstance)
        return edit;
    const Value value = propertyType->GetValue(*boInstance);
    if (!value.isEmpty())
        edit->setDate(value.toDateTime().date());
    connect(edit, &QDateEdit::dateChanged, this,
        [this, edit] { Guarded("DateEditorChange", [this, edit] { DateEditorChange(edit); }); });
    return edit;
}

void TLayoutStrategyOneColumn::DateEditorChange(QObject *sender)
{
    // Only the day comes from the editor; a time of day held in the stored value is not carried
    // over when a new day is written.
    const DateTime chosen = DateTime::fromDateAndTime(static_cast<QDateEdit *>(sender)->date());
    TBOEditorAdpaterItem *binding = boEditorAdapter->FindByEditor(sender);
    Value current;
    // A date within two seconds of the chosen day's start is that day already: nothing to write.
    if (binding && boEditorAdapter->GetBOProperty(binding, current) && !current.isEmpty()
        && std::llabs(current.toDateTime().milliseconds() - chosen.milliseconds()) <= kTwoSeconds) {
        // With a stored 00:00:01 the difference to the chosen day's start is 1000 ms, so the value
        // stays. A stored 15:00 of that day is 54000000 ms away and would be replaced.
        UpdateGroupStatus();
        return;
    }
    // A chosen day is stored one second after its start.
    WriteEdit(sender, Value::dateTime(chosen.addMilliseconds(1000)));
}

void TLayoutStrategyOneColumn::UpdateDateEditor(TBOEditorAdpaterItem *item)
{
    Value value;
    auto *edit = qobject_cast<QDateEdit *>(item->editor);
    // A null value leaves the date shown so far in place, since the control has no way to show
    // none.
    if (!edit || !boEditorAdapter->GetBOProperty(item, value) || value.isEmpty())
        return;
    // If dateChanged got through, DateEditorChange would take the shown day for a choice and
    // replace a stored 15:00 by one second after midnight.
    const QSignalBlocker blocker(edit);
    edit->setDate(value.toDateTime().date());
}

// ---- Value lists ------------------------------------------------------------------------------

QWidget *TLayoutStrategyOneColumn::GenerateValueListEditor(
    const TAreaItemPropertyMappingAccessor *propertyType, QWidget *layout, double &editorHeight, EditorKind kind)
{
    // The other generators here still make a bare control without an instance; this one returns
    // null, so its callers must be ready for that.
    if (!boInstance)
        return nullptr;
    const QString current = ValueText(propertyType->GetValue(*boInstance));
    bool isManualEntry = false;
    const QStringList list = LoadValueList(propertyType, kind, isManualEntry);
    // A list that is empty but allows typing offers nothing to pick, so the property gets the
    // plain editor of the same type and nullability. An empty list without typing still becomes a
    // box, with no entries.
    if (isManualEntry && list.isEmpty()) {
        switch (kind) {
        case EditorKind::ValueListInteger:
            return GenerateIntegerEditor(propertyType, layout, editorHeight);
        case EditorKind::ValueListDouble:
            return GenerateDoubleEditor(propertyType, layout, editorHeight);
        case EditorKind::NullableValueListInteger:
            return GenerateNullableIntegerEditor(propertyType, layout, editorHeight);
        case EditorKind::NullableValueListDouble:
            return GenerateNullableDoubleEditor(propertyType, layout, editorHeight);
        case EditorKind::NullableValueListString:
            return GenerateNullableStringEditor(propertyType, layout, editorHeight);
        default:
            return GenerateStringEditor(propertyType, layout, editorHeight);
        }
    }
    auto *combo = new QComboBox(layout);
    // This has to come before the uses of lineEdit() below, which is null for a box that is not
    // editable.
    combo->setEditable(isManualEntry);
    // Otherwise Return would add the typed text to the entries of an editable box.
    combo->setInsertPolicy(QComboBox::NoInsert);
    ApplyEditorTextStyle(combo);
    SetupEditor(combo, propertyType, layout, editorHeight, true);
    // Filling an empty box makes Qt select its first entry. SelectEntry must follow, or a stored
    // value that is not in the list would look like that first entry. Both run before the
    // connections, so neither writes.
    combo->addItems(list);
    SelectEntry(combo, current);
    if (isManualEntry) {
        // Shows the stored value even when the list does not have it. Noting it as handled means
        // that leaving the box untouched, which also ends the edit, writes nothing.
        combo->setEditText(current);
        combo->setProperty(kHandledText, current);
        // These validators limit the characters only; the order of signs and digits is checked in
        // ValueListEditorChange.
        if (IsIntegerKind(kind))
            combo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9+-]*")), combo));
        else if (IsDoubleKind(kind))
            combo->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,+-]*")), combo));
        else if (MaxTextLength(propertyType) > 0)
            combo->lineEdit()->setMaxLength(MaxTextLength(propertyType));
        // A typed entry counts once the user is done with it: Return, leaving the box, or a pick.
        connect(combo->lineEdit(), &QLineEdit::editingFinished, this, [this, combo, kind] {
            Guarded("ValueListEditorChange", [this, combo, kind] { ValueListEditorChange(combo, kind); });
        });
        connect(combo, &QComboBox::activated, this, [this, combo, kind] {
            Guarded("ValueListEditorChange", [this, combo, kind] { ValueListEditorChange(combo, kind); });
        });
    } else {
        connect(combo, &QComboBox::currentIndexChanged, this, [this, combo, kind] {
            // The pick that changed the entry reports itself right after: it is this change. A change
            // made without a pick leaves the mark until the next turn of the event loop.
            combo->setProperty(kIndexChangeHandled, true);
            // The box is the timer's context object, so the call is dropped if the box is deleted
            // before it is due.
            QTimer::singleShot(0, combo, [combo] { combo->setProperty(kIndexChangeHandled, false); });
            Guarded("ValueListEditorChange", [this, combo, kind] { ValueListEditorChange(combo, kind); });
        });
        // A pick of the entry the box shows already is the person's as well: it writes the value,
        // which the leaving form then stores where the form showed another than the stored one.
        connect(combo, &QComboBox::activated, this, [this, combo, kind] {
            // Picking another entry gives currentIndexChanged, which sets the mark and writes,
            // then activated, which finds the mark, clears it and stops. Picking the same entry
            // again gives activated alone; the mark is off, so that pick is handled below.
            if (combo->property(kIndexChangeHandled).toBool()) {
                combo->setProperty(kIndexChangeHandled, false);
                return;
            }
            Guarded("ValueListEditorChange", [this, combo, kind] { ValueListEditorChange(combo, kind); });
        });
    }
    editorHeight = kEditorHeight;
    return combo;
}

QWidget *TLayoutStrategyOneColumn::GenerateValueListStringEditor(
    const TAreaItemPropertyMappingAccessor *propertyType, QWidget *layout, double &editorHeight)
{
    return GenerateValueListEditor(propertyType, layout, editorHeight, EditorKind::ValueListString);
}

QWidget *TLayoutStrategyOneColumn::GenerateValueListIntegerEditor(
    const TAreaItemPropertyMappingAccessor *propertyType, QWidget *layout, double &editorHeight)
{
    return GenerateValueListEditor(propertyType, layout, editorHeight, EditorKind::ValueListInteger);
}

QWidget *TLayoutStrategyOneColumn::GenerateValueListDoubleEditor(
    const TAreaItemPropertyMappingAccessor *propertyType, QWidget *layout, double &editorHeight)
{
    return GenerateValueListEditor(propertyType, layout, editorHeight, EditorKind::ValueListDouble);
}

QWidget *TLayoutStrategyOneColumn::GenerateNullableValueListIntegerEditor(
    const TAreaItemPropertyMappingAccessor *propertyType, QWidget *layout, double &editorHeight)
{
    return GenerateValueListEditor(propertyType, layout, editorHeight, EditorKind::NullableValueListInteger);
}

QWidget *TLayoutStrategyOneColumn::GenerateNullableValueListDoubleEditor(
    const TAreaItemPropertyMappingAccessor *propertyType, QWidget *layout, double &editorHeight)
{
    return GenerateValueListEditor(propertyType, layout, editorHeight, EditorKind::NullableValueListDouble);
}

QWidget *TLayoutStrategyOneColumn::GenerateNullableValueListStringEditor(
    const TAreaItemPropertyMappingAccessor *propertyType, QWidget *layout, double &editorHeight)
{
    return GenerateValueListEditor(propertyType, layout, editorHeight, EditorKind::NullableValueListString);
}

void TLayoutStrategyOneColumn::ValueListEditorChange(QObject *sender, EditorKind kind)
{
    auto *combo = static_cast<QComboBox *>(sender);
    // The binding is needed for the number kinds, whose width comes from its property, so without
    // one the handler stops early.
    TBOEditorAdpaterItem *binding = boEditorAdapter->FindByEditor(sender);
    // A box without a chosen entry writes nothing.
    if (!binding || (!combo->isEditable() && combo->currentIndex() < 0)) {
        UpdateGroupStatus();
        return;
    }
    const QString text = combo->currentText();
    // Return in a typed entry both finishes the edit and picks the text: it counts once.
    if (combo->isEditable()) {
        // A property that was never set also reads as an empty text; isValid keeps an emptied box
        // from being taken for one already handled.
        if (combo->property(kHandledText).toString() == text && combo->property(kHandledText).isValid()) {
            UpdateGroupStatus();
            return;
        }
        // Noted before the text is read as a number, so a wrong entry such as "1-2" is reported on
        // Return and not a second time when the box loses the focus.
        combo->setProperty(kHandledText, text);
    }
    // Texts are written as they stand, also for the nullable kind: an emptied box stores a present
    // empty text, not null.
    if (!IsIntegerKind(kind) && !IsDoubleKind(kind)) {
        WriteEdit(sender, Value::text(text));
        return;
    }
    bool ok = false;
    Value value;
    if (IsIntegerKind(kind)) {
        const qint64 number = TextToInt(text, &ok);
        // A number beyond 32 bits is treated from here on like a text that is no number.
        ok = ok && FitsInt32(number);
        if (ok)
            value = IntegerValue(binding->boProperty, number);
    } else {
        const double number = TextToFloat(text, &ok);
        if (ok)
            value = Value::number(number);
    }
    if (ok) {
        WriteEdit(sender, value);
        return;
    }
    // The two sorts of box part here: a picked entry always leads to a write, while typed text can
    // still be corrected and so may be left unwritten.
    if (!combo->isEditable()) {
        // An entry of the list that is no number: 0, or null for the nullable kinds.
        WriteEdit(sender,
            IsNullableKind(kind)      ? Value()
                : IsIntegerKind(kind) ? IntegerValue(binding->boProperty, 0)
                                      : Value::number(0));
        return;
    }
    // A typed text that is no number writes nothing and says why; an emptied nullable box clears.
    if (text.isEmpty() && IsNullableKind(kind)) {
        WriteEdit(sender, Value());
        return;
    }
    // A lone sign is taken as an unfinished entry and an empty text as no entry: both pass without
    // a message, and the property keeps its former value.
    if (!text.isEmpty() && text != u"-" && text != u"+")
        ShowInvalidNumber(text, IsIntegerKind(kind));
    UpdateGroupStatus();
}

void TLayoutStrategyOneColumn::UpdateValueListEditor(TBOEditorAdpaterItem *item, EditorKind kind)
{
    Value value;
    auto *combo = qobject_cast<QComboBox *>(item->editor);
    if (!combo || !boEditorAdapter->GetBOProperty(item, value))
        return;
    // clear, addItems and setCurrentIndex all move the current entry. Unblocked, refilling a
    // pick-only box would report Qt's automatic choice of the first entry, and the handler would
    // write it over the stored value.
    const QSignalBlocker blocker(combo);
    const QString text = ValueText(value);
    if (kind == EditorKind::NullableValueListString) {
        // This list may change while the form is open: its entries are read again.
        bool isManualEntry = false;
        // Only the entries are renewed; the box stays editable or not, as it was made.
        const QStringList list = LoadValueList(item->boProperty, kind, isManualEntry);
        combo->clear();
        combo->addItems(list);
    }
    // Comes after the refill, which empties the box and then selects the first entry. For an
    // editable box the shown text is also noted as handled, so that leaving it does not write the
    // value back.
    if (combo->isEditable()) {
        combo->setEditText(text);
        combo->setProperty(kHandledText, text);
    } else
        SelectEntry(combo, text);
}

void TLayoutStrategyOneColumn::UpdateValueListStringEditor(TBOEditorAdpaterItem *item)
{
    UpdateValueListEditor(item, EditorKind::ValueListString);
}

void TLayoutStrategyOneColumn::UpdateValueListIntegerEditor(TBOEditorAdpaterItem *item)
{
    UpdateValueListEditor(item, EditorKind::ValueListInteger);
}

void TLayoutStrategyOneColumn::UpdateValueListDoubleEditor(TBOEditorAdpaterItem *item)
{
    UpdateValueListEditor(item, EditorKind::ValueListDouble);
}

void TLayoutStrategyOneColumn::UpdateNullableValueListIntegerEditor(TBOEditorAdpaterItem *item)
{
    UpdateValueListEditor(item, EditorKind::NullableValueListInteger);
}

void TLayoutStrategyOneColumn::UpdateNullableValueListDoubleEditor(TBOEditorAdpaterItem *item)
{
    UpdateValueListEditor(item, EditorKind::NullableValueListDouble);
}

void TLayoutStrategyOneColumn::UpdateNullableValueListStringEditor(TBOEditorAdpaterItem *item)
{
    UpdateValueListEditor(item, EditorKind::NullableValueListString);
}

// ---- Writing ----------------------------------------------------------------------------------

void TLayoutStrategyOneColumn::WriteEdit(QObject *sender, const Value &value)
{
    // An editor without a binding writes nothing; only the group status is refreshed.
    if (TBOEditorAdpaterItem *binding = boEditorAdapter->FindByEditor(sender)) {
        // The value goes into the object first, so the editors refreshed below read the new state.
        // The updaters above set their controls with signals blocked, so showing values again does
        // not lead back into this method.
        boEditorAdapter->SetBOProperty(binding, value);
        RememberChangedProperty(binding, value);
        boEditorAdapter->UpdateChangedEditors();
    }
    UpdateGroupStatus();
}

} // namespace kirn
