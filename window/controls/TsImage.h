#pragma once

#include <QMetaMethod>
#include <QPixmap>
#include <QWidget>

// Shows one picture of the program's art at its own pixel size, at the
// top-left corner or centred; the page shows through its transparent pixels.
// The picture is decoded on first paint, so pictures of pages never shown
// cost nothing at start-up.
class TsImage : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString picture READ picture WRITE setPicture)
    Q_PROPERTY(bool centered READ isCentered WRITE setCentered)
public:
    explicit TsImage(QWidget *parent = nullptr);

    QString picture() const { return picture_; }
    void setPicture(const QString &picture);
    bool isCentered() const { return centered_; }
    void setCentered(bool centered);

    // Whether the picture has been decoded yet.
    bool isLoaded() const { return loaded_; }
    // Whether a click on it does anything: such a picture opens a page.
    bool isClickable() const { return isSignalConnected(QMetaMethod::fromSignal(&TsImage::clicked)); }

Q_SIGNALS:
    // A left click anywhere in its rectangle, the picture's transparent pixels too; a
    // double-click is one click.
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void load();

    QString picture_;
    bool centered_ = false;
    bool loaded_ = false;
    qreal loadedRatio_ = 1.0;
    QPixmap pixmap_;
};
