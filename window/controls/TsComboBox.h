#pragma once

#include "DesignFont.h"
#include "skinfile/SkinnedControl.h"

#include <QComboBox>

// A selection-only drop-down list. Only the user's choice is reported, as
// activated(int); a selection made by the program raises nothing.
class TsComboBox : public QComboBox, public SkinnedControl, public DesignFont
{
    Q_OBJECT
    Q_PROPERTY(int fontHeight READ fontHeight WRITE setFontHeight)
    Q_PROPERTY(bool fontBold READ fontBold WRITE setFontBold)
public:
    explicit TsComboBox(QWidget *parent = nullptr);

    void showPopup() override;
    // Where the character at `offset` of the entry shown is drawn, in the list's pixels.
    QRect characterRect(int offset) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void skinChanged() override;

private:
    QRect entryBox() const;
    void skinPopup();

    bool popupSkinned_ = false;
};
