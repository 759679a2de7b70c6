/*
 * Loads a design in order: open the resource, read it, build it onto the form, then activate the
 * skin managers found below the form. Failures to open, read or build come back as text.
 */
#include "design_loader.h"

#include "design/builder.h"
#include "design/reader.h"
#include "skin/TsSkinManager.h"

#include <QFile>
#include <QFileInfo>

QString loadDesign(QWidget *form, const QString &resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return resource + QStringLiteral(": ") + file.errorString();
    return loadDesign(form, &file, QFileInfo(resource).fileName());
}

QString loadDesign(QWidget *form, QIODevice *device, const QString &fileName)
{
    try {
        // read() finishes before build() starts, so a design that fails to read never reaches
        // build().
        design::build(form, design::read(device, form->metaObject()));
    } catch (const design::Error &error) {
        return QStringLiteral("%1:%2:%3: %4")
            .arg(fileName)
            .arg(error.at.line)
            .arg(error.at.column)
            .arg(error.message);
    }
    // Reached only when build() has thrown nothing.
    for (TsSkinManager *manager : form->findChildren<TsSkinManager *>())
        manager->activate(form);
    return {};
}
