#pragma once

#include "SkinValues.h"

#include <QWidget>

// Owns the window's skin. It lives in the design as a hidden child of the form;
// once the whole design is loaded, activate() picks the skin, gives it to every
// skinned control of the form and puts the form into the skinned frame.
class TsSkinManager : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString skinName READ skinName WRITE setSkinName)
    Q_PROPERTY(QString skinDirectory READ skinDirectory WRITE setSkinDirectory)
public:
    enum class Source { None, Internal, Outside };
    Q_ENUM(Source)

    explicit TsSkinManager(QWidget *parent = nullptr);

    QString skinName() const { return m_skinName; }
    void setSkinName(const QString &name) { m_skinName = name; }
    QString skinDirectory() const { return m_skinDirectory; }
    void setSkinDirectory(const QString &directory) { m_skinDirectory = directory; }

    // An outside skin named skinName in skinDirectory wins; failing that, the
    // internal one. Nothing is reported either way.
    void activate(QWidget *form);

    Source source() const { return m_source; }
    // The outside skin file taken, or empty.
    QString skinFile() const { return m_skinFile; }
    const SkinPtr &skin() const { return m_skin; }

private:
    SkinPtr loadOutsideSkin();
    void apply(QWidget *form) const;

    QString m_skinName = SkinValues::internalName();
    QString m_skinDirectory;
    Source m_source = Source::None;
    QString m_skinFile;
    SkinPtr m_skin = SkinValues::internalShared();
};
