#include "design_loader.h"

#include "skin/TsButton.h"
#include "skin/TsComboBox.h"
#include "skin/TsGroupBox.h"
#include "skin/TsImage.h"
#include "skin/TsLabel.h"
#include "skin/TsMemo.h"
#include "skin/TsPageControl.h"
#include "skin/TsPanel.h"
#include "skin/TsSkinManager.h"
#include "skin/TsTabSheet.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFont>
#include <QUiLoader>
#include <QWidget>

#include <array>

namespace
{

template <class Control> QWidget *make(QWidget *parent)
{
    return new Control(parent);
}

struct SkinnedClass {
    QLatin1StringView name;
    QWidget *(*create)(QWidget *parent);
};

constexpr std::array kSkinnedClasses{
    SkinnedClass{QLatin1StringView("TsPageControl"), make<TsPageControl>},
    SkinnedClass{QLatin1StringView("TsTabSheet"), make<TsTabSheet>},
    SkinnedClass{QLatin1StringView("TsButton"), make<TsButton>},
    SkinnedClass{QLatin1StringView("TsLabel"), make<TsLabel>},
    SkinnedClass{QLatin1StringView("TsImage"), make<TsImage>},
    SkinnedClass{QLatin1StringView("TsComboBox"), make<TsComboBox>},
    SkinnedClass{QLatin1StringView("TsGroupBox"), make<TsGroupBox>},
    SkinnedClass{QLatin1StringView("TsPanel"), make<TsPanel>},
    SkinnedClass{QLatin1StringView("TsMemo"), make<TsMemo>},
    SkinnedClass{QLatin1StringView("TsSkinManager"), make<TsSkinManager>},
};

// Heights are stored as the design's negative character heights in pixels (-15 is a
// 15 px character); the family is inherited from the form.
void applyFont(QWidget *widget)
{
    const QVariant height = widget->property("fontHeight");
    if (!height.isValid())
        return;
    QFont font = widget->font();
    font.setPixelSize(-height.toInt());
    font.setBold(widget->property("fontBold").toBool());
    widget->setFont(font);
}

class DesignLoader final : public QUiLoader
{
public:
    explicit DesignLoader(QWidget *form) : form_(form) {}

    QWidget *createWidget(const QString &className, QWidget *parent, const QString &name) override
    {
        QWidget *widget = nullptr;
        if (!parent && form_) {
            widget = std::exchange(form_, nullptr); // the design's root is the form itself
        } else {
            for (const SkinnedClass &skinned : kSkinnedClasses) {
                if (className == skinned.name) {
                    widget = skinned.create(parent);
                    break;
                }
            }
        }
        if (widget)
            widget->setObjectName(name);
        else
            widget = QUiLoader::createWidget(className, parent, name);
        if (widget)
            widget->installEventFilter(this);
        return widget;
    }

    // A control takes its font the moment the design sets its height or weight, which the
    // design does before the control's text, items and children: each control is then laid
    // out once, in its own font, and no parent's later change has to travel through a
    // finished subtree (memos re-wrapping, drop-down lists re-measuring every item).
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::DynamicPropertyChange) {
            const QByteArray name = static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName();
            if (name == "fontHeight" || name == "fontBold")
                applyFont(static_cast<QWidget *>(watched));
        }
        return false;
    }

private:
    QWidget *form_;
};

} // namespace

QString loadDesign(QWidget *form, const QString &resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return resource + QStringLiteral(": ") + file.errorString();

    // QUiLoader scans every library path for Designer plugins when it is constructed,
    // which drags in QtQuick; our classes are all created above, so let it find none.
    // Nor does the design need any other plugin: its only picture, the window icon, is a
    // PNG, which Qt reads itself, whereas an icon read by file name with plugins in reach
    // first loads the GIF, ICO and JPEG ones to ask them whether they read it.
    const QStringList libraryPaths = QCoreApplication::libraryPaths();
    QCoreApplication::setLibraryPaths({});
    DesignLoader loader(form);
    loader.setTranslationEnabled(false);
    QWidget *root = loader.load(&file);
    QCoreApplication::setLibraryPaths(libraryPaths);
    if (root != form)
        return loader.errorString().isEmpty() ? QStringLiteral("the design's root is not the form")
                                              : loader.errorString();
    form->removeEventFilter(&loader);
    for (QWidget *widget : form->findChildren<QWidget *>())
        widget->removeEventFilter(&loader);
    for (TsSkinManager *manager : form->findChildren<TsSkinManager *>())
        manager->activate(form);
    return {};
}
