#pragma once

#include "DesignFont.h"
#include "skinfile/SkinnedControl.h"

#include <QFrame>

// The sunken panel of the skin: a flat frame, no bevel, and a block of text,
// left-aligned and word-wrapped inside a 2-pixel inset, centred top to bottom.
class TsPanel : public QFrame, public SkinnedControl, public DesignFont
{
    Q_OBJECT
    Q_PROPERTY(int fontHeight READ fontHeight WRITE setFontHeight)
    Q_PROPERTY(bool fontBold READ fontBold WRITE setFontBold)
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    static constexpr int kInset = 2;

    explicit TsPanel(QWidget *parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString &text);

    // The lines as painted: stored lines, each wrapped to the inner width.
    QStringList paintedLines() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString text_;
};
