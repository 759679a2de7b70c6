#pragma once

class QWidget;

// A control's font as the design gives it: a character height in pixels, negative as the
// original design stores heights (-15 is a 15-pixel character), and a weight. Given a
// height, the control has a font of its own: that height, bold or regular, over the rest
// of its parent's font; without one it keeps its parent's font whole. The controls that
// take these declare them as the properties fontHeight and fontBold.
class DesignFont
{
public:
    // The tallest character a design may ask for: anything near the window's own height
    // is no text anyone sets on purpose.
    static constexpr int kTallest = 500;

    explicit DesignFont(QWidget *control) : control_(control) {}

    int fontHeight() const { return height_; }
    // Heights other than -1 to -kTallest leave the font alone.
    void setFontHeight(int height);
    bool fontBold() const { return bold_; }
    void setFontBold(bool bold);

private:
    void apply();

    QWidget *control_;
    int height_ = 0; // none given
    bool bold_ = false;
};
