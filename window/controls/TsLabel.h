#pragma once

#include "DesignFont.h"
#include "skinfile/SkinnedControl.h"

#include <QLabel>
#include <QMetaMethod>

// A fixed-size caption that paints only its text, line by line as stored, and
// reports a left click anywhere in its rectangle (a double-click is one click).
class TsLabel : public QLabel, public SkinnedControl, public DesignFont
{
    Q_OBJECT
    Q_PROPERTY(int fontHeight READ fontHeight WRITE setFontHeight)
    Q_PROPERTY(bool fontBold READ fontBold WRITE setFontBold)
    // The control beside it that this caption names, by its name: its buddy once both
    // are built, as a screen reader takes it for that control's label.
    Q_PROPERTY(QString labelFor READ labelFor WRITE setLabelFor)
public:
    explicit TsLabel(QWidget *parent = nullptr);

    QString labelFor() const { return labelFor_; }
    void setLabelFor(const QString &name) { labelFor_ = name; }
    // Whether a click on it does anything: such a note opens a page.
    bool isClickable() const { return isSignalConnected(QMetaMethod::fromSignal(&TsLabel::clicked)); }

Q_SIGNALS:
    void clicked();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString labelFor_;
};
