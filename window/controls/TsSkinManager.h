#pragma once

#include "skinfile/SkinValues.h"

#include <QWidget>

// Owns the window's skin. It lives in the design as a hidden child of the form;
// once the whole design is loaded, activate() picks the skin and gives it to every
// skinned control of the form. The frame is not the controls' business: the design's
// loader puts the form into one with the skin taken.
class TsSkinManager : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString skinName READ skinName WRITE setSkinName)
    Q_PROPERTY(QString skinDirectory READ skinDirectory WRITE setSkinDirectory)
public:
    explicit TsSkinManager(QWidget *parent = nullptr);

    QString skinName() const { return skinName_; }
    void setSkinName(const QString &name) { skinName_ = name; }
    QString skinDirectory() const { return skinDirectory_; }
    void setSkinDirectory(const QString &directory) { skinDirectory_ = directory; }

    // An outside skin named skinName in skinDirectory wins; failing that, the
    // internal one. Nothing is reported either way.
    void activate(QWidget *form);

    const SkinPtr &skin() const { return skin_; }
    // Hands the skin taken to `widget` and every control in it, as activate() does to the
    // form: for controls made after it ran.
    void apply(QWidget *widget) const;

private:
    SkinPtr loadOutsideSkin();

    QString skinName_ = SkinValues::internalName();
    QString skinDirectory_;
    SkinPtr skin_ = SkinValues::internalShared();
};
