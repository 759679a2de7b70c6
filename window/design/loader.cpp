#include "design/loader.h"

#include "controls/TsPageControl.h"
#include "controls/TsSkinManager.h"
#include "design/builder.h"
#include "design/compact.h"
#include "design/reader.h"
#include "frame/SkinFrame.h"

#include <QFile>
#include <QFileInfo>

#include <memory>
#include <utility>

namespace
{

using namespace Qt::StringLiterals;

using Built = std::function<void()>;

// The program's own design comes compacted by the build; any other is read as Qt
// Designer wrote it.
design::Design readDesign(QIODevice *device, const QString &fileName, const QMetaObject *form)
{
    if (fileName.endsWith(".design"_L1))
        return design::expand(device->readAll(), form);
    return design::read(device, form);
}

// A skinned form shows in the skin's frame, which is the top-level window from then on
// and owns the form; a form already in its frame only hands the frame the new skin.
void putIntoFrame(QWidget *form, const SkinPtr &skin)
{
    auto *frame = qobject_cast<SkinFrame *>(form->parentWidget());
    if (!frame && form->isWindow()) {
        frame = new SkinFrame;
        frame->setSkin(skin);
        frame->setForm(form);
    } else if (frame) {
        frame->setSkin(skin);
    }
}

QString load(QWidget *form, QIODevice *device, const QString &fileName, Built *laterPagesBuilt)
{
    design::FirstPages first;
    try {
        design::Design design = readDesign(device, fileName, form->metaObject());
        if (laterPagesBuilt)
            first = design::buildShownPagesFirst(form, std::move(design));
        else
            design::build(form, design);
    } catch (const design::Error &error) {
        if (error.at.line == 0)
            return fileName + u": "_s + error.message;
        return QStringLiteral("%1:%2:%3: %4")
            .arg(fileName)
            .arg(error.at.line)
            .arg(error.at.column)
            .arg(error.message);
    }
    const QList<TsSkinManager *> managers = form->findChildren<TsSkinManager *>();
    for (TsSkinManager *manager : managers)
        manager->activate(form);
    if (!managers.isEmpty())
        putIntoFrame(form, managers.last()->skin());
    if (!laterPagesBuilt)
        return {};

    // One build for all page controls, by whichever needs it first. Pages built after the
    // skin manager ran take its skin as the rest did.
    auto rest =
        std::make_shared<Built>([first = std::move(first), managers, built = std::move(*laterPagesBuilt)] {
            first.rest();
            for (QWidget *page : first.later) {
                for (TsSkinManager *manager : managers)
                    manager->apply(page);
            }
            if (built)
                built();
        });
    const auto once = [rest] {
        if (Built build = std::exchange(*rest, {}))
            build();
    };
    const QList<TsPageControl *> pageControls = form->findChildren<TsPageControl *>();
    for (TsPageControl *pages : pageControls)
        pages->setLaterPages(once);
    if (pageControls.isEmpty())
        once();
    return {};
}

QString loadResource(QWidget *form, const QString &resource, Built *laterPagesBuilt)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return resource + QStringLiteral(": ") + file.errorString();
    return load(form, &file, QFileInfo(resource).fileName(), laterPagesBuilt);
}

} // namespace

QString loadDesign(QWidget *form, const QString &resource)
{
    return loadResource(form, resource, nullptr);
}

QString loadDesign(QWidget *form, QIODevice *device, const QString &fileName)
{
    return load(form, device, fileName, nullptr);
}

QString loadDesignShownPagesFirst(QWidget *form, const QString &resource, std::function<void()> built)
{
    return loadResource(form, resource, &built);
}
