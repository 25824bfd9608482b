/*
 * Hands out the sink for rule messages: the installed one, or else a default that logs and opens a
 * message box. The installed sink is not owned, so it must be reset with null, which restores the
 * default, before it is destroyed.
 */
#include "rules/rules_message_sink.h"

#include "helpers/log.h"

#include <QApplication>
#include <QMessageBox>

namespace kirn {

namespace {

class MessageBoxSink : public RulesMessageSink {
public:
    void ShowMessage(const QString &text) override
    {
        Log(ltInfo, QStringLiteral("Rules message: ") + text);
        // Widgets need a QApplication; without one the log line is the only output.
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return;
        // open() returns at once, so the box must be on the heap and delete itself when closed.
        auto *box = new QMessageBox(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
};

RulesMessageSink *g_installedSink = nullptr; // main thread only, like the engine

} // namespace

RulesMessageSink &GetRulesMessageSink()
{
    static MessageBoxSink defaultSink;
    return g_installedSink ? *g_installedSink : defaultSink;
}

void SetRulesMessageSink(RulesMessageSink *sink)
{
    g_installedSink = sink;
}

} // namespace kirn
