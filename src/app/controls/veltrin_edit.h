// An edit box that reports the Return key through an event of its own.
#pragma once

#include <QLineEdit>

namespace kirn {

class TVeltrinEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TVeltrinEdit(QWidget *parent = nullptr);

signals:
    // Return was pressed; while nothing is connected, Return does what it does in a plain edit.
    void OnEnterPressed(QObject *sender);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace kirn
