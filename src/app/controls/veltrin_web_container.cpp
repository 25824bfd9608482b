#include "app/controls/veltrin_web_container.h"

#include "helpers/error.h"

#include <QFile>

namespace kirn {

TVeltrinWebContainer::TVeltrinWebContainer(QWidget *parent)
    : web::CustomWebBrowser(parent)
{
}

const QStringList &TVeltrinWebContainer::ScriptResources()
{
    static const QStringList names = {
        QStringLiteral("VTR_JQUERY_JS"),
        QStringLiteral("VTR_POPPER_JS"),
        QStringLiteral("VTR_BOOTSTRAP_JS"),
        QStringLiteral("VTR_BLUEBIRD_JS"),
        QStringLiteral("VTR_CHART_JS"),
        QStringLiteral("VTR_SIGNATURE_PAD_JS"),
        QStringLiteral("VTR_HTML_2_PDF_JS"),
    };
    return names;
}

QString TVeltrinWebContainer::ResourceText(const QString &name)
{
    QFile resource(QStringLiteral(":/web/") + name);
    if (!resource.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Web resource not found: ") + name);
    return QString::fromUtf8(resource.readAll());
}

void TVeltrinWebContainer::LoadLinks(QList<web::HeadLink> &links)
{
    web::CustomWebBrowser::LoadLinks(links);
    for (const QString &name : ScriptResources()) {
        web::HeadLink link;
        link.kind = web::HeadLink::Script;
        link.content = ResourceText(name);
        links.append(link);
    }
}

QString TVeltrinWebContainer::GetCustomCSS()
{
    return ResourceText(QStringLiteral("VTR_BOOTSTRAP_CSS")) + QLatin1Char('\r');
}

QString TVeltrinWebContainer::GetBody()
{
    return FHTML;
}

} // namespace kirn
