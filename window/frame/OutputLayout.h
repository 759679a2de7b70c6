#pragma once

#include <QObject>

#include <memory>

class QScreen;

// How the compositor counts a Wayland output in its layout. Most count the pixels a
// window's surface has (an output of 1366x768 at scale 2 is 683x384 there), and a window
// takes its own size in the layout. Some count the output's device pixels (GNOME's mutter
// unless it scales framebuffers: the same output is 1366x768 there) and draw a window of
// scale 2 twice its size in the layout. Qt takes the size the compositor gives for the
// output as the screen's either way, and there a change of the output's scale alone
// changes nothing Qt's screen tells.
class OutputLayout : public QObject
{
    Q_OBJECT

public:
    // Listens to the compositor's outputs on Wayland; elsewhere there is nothing to hear.
    explicit OutputLayout(QObject *parent);
    ~OutputLayout() override;

    // The compositor's layout pixels that one pixel of a window's surface takes on
    // `screen`: the output's scale where the layout counts its device pixels, else 1.
    int layoutPixelsPerSurfacePixel(const QScreen *screen) const;

Q_SIGNALS:
    // An output's mode, scale or place changed, or an output came or went; Qt's own
    // connection has taken the change in by then.
    void changed();

private:
    struct Connection;
    void readEvents();

    std::unique_ptr<Connection> connection_;
};
