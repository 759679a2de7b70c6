#include "window_description.h"

#include <QComboBox>
#include <QCursor>
#include <QFont>
#include <QIcon>
#include <QLocale>
#include <QMetaProperty>
#include <QPalette>
#include <QRect>
#include <QSizePolicy>
#include <QTabWidget>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace
{

QString sizeText(QSize size)
{
    return u"%1x%2"_s.arg(size.width()).arg(size.height());
}

QString valueText(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QRect: {
        const QRect r = value.toRect();
        return u"%1,%2 %3"_s.arg(r.x()).arg(r.y()).arg(sizeText(r.size()));
    }
    case QMetaType::QSize: return sizeText(value.toSize());
    case QMetaType::QPoint: return u"%1,%2"_s.arg(value.toPoint().x()).arg(value.toPoint().y());
    case QMetaType::QFont: {
        const QFont font = value.value<QFont>();
        return font.toString() + u" resolved %1"_s.arg(font.resolveMask(), 0, 16);
    }
    case QMetaType::QIcon: {
        const QIcon icon = value.value<QIcon>();
        QStringList sizes;
        for (const QSize size : icon.availableSizes())
            sizes << sizeText(size);
        return icon.isNull() ? u"no icon"_s : u"icon "_s + sizes.join(u' ');
    }
    case QMetaType::QPalette: {
        const QPalette palette = value.value<QPalette>();
        return u"palette resolved %1"_s.arg(palette.resolveMask(), 0, 16);
    }
    case QMetaType::QSizePolicy: {
        const QSizePolicy policy = value.value<QSizePolicy>();
        return u"%1 %2"_s.arg(int(policy.horizontalPolicy())).arg(int(policy.verticalPolicy()));
    }
    case QMetaType::QLocale: return value.toLocale().name();
    case QMetaType::QCursor: return QString::number(int(value.value<QCursor>().shape()));
    default: break;
    }
    if (value.canConvert<QString>())
        return value.toString();
    return QString::fromLatin1(value.typeName());
}

QString widgetName(const QWidget *widget)
{
    return QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName();
}

void describe(QWidget *widget, const QString &path, QStringList &lines)
{
    const QMetaObject *meta = widget->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        lines << u"%1 %2 = %3"_s.arg(path, QLatin1StringView(property.name()),
                                     valueText(property.read(widget)));
    }
    for (const QByteArray &name : widget->dynamicPropertyNames())
        lines << u"%1 dynamic %2 = %3"_s.arg(path, QString::fromLatin1(name),
                                             valueText(widget->property(name.constData())));
    lines << u"%1 hidden = %2"_s.arg(path).arg(widget->isHidden());
    if (const auto *pages = qobject_cast<QTabWidget *>(widget)) {
        for (int i = 0; i < pages->count(); ++i)
            lines << u"%1 tab %2 = %3 %4"_s.arg(path).arg(i).arg(pages->tabText(i),
                                                                 widgetName(pages->widget(i)));
    }
    if (const auto *list = qobject_cast<QComboBox *>(widget)) {
        for (int i = 0; i < list->count(); ++i)
            lines << u"%1 item %2 = %3"_s.arg(path).arg(i).arg(list->itemText(i));
    }
    int index = 0;
    for (QObject *child : widget->children()) {
        if (auto *childWidget = qobject_cast<QWidget *>(child))
            describe(childWidget, u"%1/%2:%3"_s.arg(path).arg(index++).arg(widgetName(childWidget)), lines);
    }
}

// Qt prints an object's connections only through its debug output.
QStringList connectionsOf(QWidget *form)
{
    static QStringList *captured = nullptr;
    QStringList lines;
    captured = &lines;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &message) { captured->append(message); });
    form->dumpObjectInfo();
    for (QWidget *widget : form->findChildren<QWidget *>())
        widget->dumpObjectInfo();
    qInstallMessageHandler(previous);
    captured = nullptr;
    return lines;
}

} // namespace

QStringList describeWindow(QWidget *form)
{
    QStringList lines;
    describe(form, widgetName(form), lines);
    QWidget *widget = form;
    do {
        lines << u"focus "_s + widgetName(widget);
        widget = widget->nextInFocusChain();
    } while (widget && widget != form && lines.size() < 100000);
    lines << connectionsOf(form);
    return lines;
}
