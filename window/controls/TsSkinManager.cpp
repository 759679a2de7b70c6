#include "TsSkinManager.h"

#include "TsImage.h"
#include "TsLabel.h"
#include "skinfile/BoundedFile.h"
#include "skinfile/SkinnedControl.h"

#include <QDir>

namespace
{

// A skin file is a page of key = value lines; anything this big is not one.
constexpr qint64 kMaxSkinFileSize = 64 * 1024;

} // namespace

TsSkinManager::TsSkinManager(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
    hide();
}

SkinPtr TsSkinManager::loadOutsideSkin()
{
    if (skinDirectory_.isEmpty() || skinName_.isEmpty() || skinName_.contains(u'/') ||
        skinName_.contains(u'\\'))
        return nullptr;
    const QString path = QDir(skinDirectory_).filePath(skinName_ + QStringLiteral(".skin"));
    // Whatever stands under that name, now or a moment later, is opened once and
    // looked at as opened: a FIFO or a device there never holds up the start.
    const std::optional<QByteArray> content = readBoundedFile(path, kMaxSkinFileSize);
    if (!content)
        return nullptr;
    const auto values = SkinValues::parse(QString::fromUtf8(*content));
    if (!values)
        return nullptr;
    return std::make_shared<const SkinValues>(*values);
}

void TsSkinManager::activate(QWidget *form)
{
    if (SkinPtr outside = loadOutsideSkin())
        skin_ = std::move(outside);
    else
        skin_ = SkinValues::internalShared();
    if (form)
        apply(form);
}

namespace
{

bool isGraphicControl(const QObject *object)
{
    return qobject_cast<const TsLabel *>(object) || qobject_cast<const TsImage *>(object);
}

// Labels and pictures are painted on their parent, under every control with a window
// of its own, whatever their order in the design; among themselves the order stays.
void stackGraphicControlsBelow(QWidget *parent)
{
    const QObjectList children = parent->children(); // a copy: lower() reorders the list
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if (isGraphicControl(*it))
            static_cast<QWidget *>(*it)->lower();
    }
}

} // namespace

void TsSkinManager::apply(QWidget *form) const
{
    const auto skinOne = [this](QWidget *widget) {
        if (auto *control = dynamic_cast<SkinnedControl *>(widget)) {
            control->setSkin(skin_);
            widget->update();
        }
        stackGraphicControlsBelow(widget);
    };
    skinOne(form);
    for (QWidget *widget : form->findChildren<QWidget *>())
        skinOne(widget);
}
