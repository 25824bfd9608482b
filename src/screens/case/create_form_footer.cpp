/*
 * Appends the closing rows to a caller's form and returns the two buttons and the build label, so
 * that the caller can connect and change them. Nothing here reacts to a click.
 */
#include "screens/case/create_form_footer.h"

#include "app/controls/palette.h"
#include "app/controls/veltrin_button.h"
#include "components/ui_font.h"
#include "helpers/version_strings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kirn {

CreateFormFooter AddCreateFormFooter(QWidget *owner, QVBoxLayout *form, const QString &whatItCreates)
{
    auto *note = new QLabel(whatItCreates, owner);
    note->setFont(UiFont(14));
    form->addWidget(note);
    // Made without a parent; addLayout below hands it to the form. The widgets belong to owner, so
    // the returned pointers are valid as long as owner keeps them.
    auto *buttons = new QHBoxLayout;
    auto *cancel = new TVeltrinButton(owner);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setText(QStringLiteral("Cancel"));
    cancel->SetTextColor(kRed);
    cancel->setFixedSize(140, 44);
    auto *create = new TVeltrinButton(owner);
    create->setObjectName(QStringLiteral("btnContinue"));
    create->setText(QStringLiteral("Create"));
    create->setFixedSize(140, 44);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(create);
    form->addLayout(buttons);
    // Takes up the spare height between the buttons and the build number.
    form->addStretch(1);
    auto *buildNumber = new QLabel(GetBuildString(), owner);
    buildNumber->setObjectName(QStringLiteral("lblBuildNumber"));
    form->addWidget(buildNumber, 0, Qt::AlignRight);
    return { cancel, create, buildNumber };
}

} // namespace kirn
