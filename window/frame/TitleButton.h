#pragma once

#include <QAbstractButton>

// A minimize or close button of the skinned title bar: a white glyph that
// glows under the mouse.
class TitleButton : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Kind { Minimize, Close };

    TitleButton(Kind kind, QWidget *parent);

    void setGlyphColour(const QColor &colour);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    Kind kind_;
    QColor glyph_ = Qt::white;
    bool hovered_ = false;
};
