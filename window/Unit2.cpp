/*
 * Builds the window in two stages: the loader creates the widgets from the design, then the member
 * pointers are looked up among them by object name. Those pointers are null until bound, and the
 * ones on the hidden pages may be bound only after the constructor has returned. From then on an
 * event enters through a slot, goes to the launcher function of the same name, and comes back
 * through the surface overrides, which read or change the bound controls.
 */
#include "Unit2.h"

#include "design/loader.h"
#include "launcher/handlers.h"

#include "controls/TsButton.h"
#include "controls/TsComboBox.h"
#include "controls/TsGroupBox.h"
#include "controls/TsImage.h"
#include "controls/TsLabel.h"
#include "controls/TsMemo.h"
#include "controls/TsPageControl.h"
#include "controls/TsPanel.h"
#include "controls/TsSkinManager.h"
#include "controls/TsTabSheet.h"

#include <QtGlobal>

TForm1 *Form1 = nullptr;

namespace
{

// The search goes through all descendants and needs both the name and the class to match. A
// component renamed or given another class in the design therefore ends the program here, not at
// the first use of a null pointer.
template <class Component> void bind(const QWidget *form, Component *&reference, const char *name)
{
    // UTF-8 matters for Версия, whose name is not ASCII; read as Latin-1 it would match no object.
    reference = form->findChild<Component *>(QString::fromUtf8(name));
    if (!reference)
        qFatal("The window design has no %s of the expected class", name);
}

} // namespace

namespace
{

// Unit2.ui, compacted by the build where it could (see window/CMakeLists.txt).
const QString kDesign = QStringLiteral(LAUNCHER_DESIGN);

// An empty error means success. qFatal does not return, so no constructor goes on to bind against
// a design that failed to load.
void failOn(const QString &error)
{
    if (!error.isEmpty())
        qFatal("The window design cannot be loaded: %s", qUtf8Printable(error));
}

} // namespace

// The shell is kept by reference and must outlive the window.
TForm1::TForm1(launcher::Shell &shell, HiddenPages hiddenPages) : shell_(shell)
{
    if (hiddenPages == HiddenPages::Built) {
        failOn(loadDesign(this, kDesign));
        findHiddenPageComponents();
    } else {
        // Until the loader runs this callback, the pointers bound in findHiddenPageComponents()
        // are null, so code that can run earlier must not use them.
        failOn(loadDesignShownPagesFirst(this, kDesign, [this] { findHiddenPageComponents(); }));
    }
    findComponents();
}

// Here every component is bound before the constructor returns.
TForm1::TForm1(launcher::Shell &shell, const QString &design) : shell_(shell)
{
    failOn(loadDesign(this, design));
    findHiddenPageComponents();
    findComponents();
}

// Binds what must exist when any constructor returns. The tab sheets belong here, but a component
// inside a page that is filled late does not: its lookup would fail and end the program.
void TForm1::findComponents()
{
// The member's own name becomes the lookup name, so a member and its object in the design must be
// renamed together.
#define BIND(component) bind(this, component, #component)
    BIND(sPageControl1);
    BIND(sTabSheet1);
    BIND(sTabSheet2);
    BIND(sTabSheet3);
    BIND(sTabSheet4);
    BIND(sLabel3);
    BIND(sSkinManager1);

    BIND(sLabel2);
    BIND(sLabel4);
    BIND(sLabel5);
    BIND(sLabel6);
    BIND(sLabel7);
    BIND(sLabel8);
    BIND(sLabel9);
    BIND(sLabel10);
    BIND(sImage12);
    BIND(sImage13);
    BIND(sLabel18);
    BIND(sComboBox2);
    BIND(sGroupBox2);
    BIND(sImage4);
    BIND(sImage5);
    BIND(sButton1);
    BIND(sButton2);
    BIND(sButton3);
    BIND(sButton4);
    BIND(sButton5);
    BIND(sPanel1);
    BIND(Версия);
    BIND(sImage6);
    BIND(sButton7);
    BIND(sGroupBox3);
    BIND(sImage7);
    BIND(sButton8);
    BIND(sButton9);
    BIND(sButton10);
    BIND(sButton11);
    BIND(sButton12);
    BIND(sButton14);
    BIND(sGroupBox1);
    BIND(sImage3);
    BIND(sImage14);
    BIND(sImage15);
    BIND(sComboBox1);
    BIND(sButton6);
#undef BIND
}

// The contents of the PRO edition, agreement and FAQ pages.
void TForm1::findHiddenPageComponents()
{
#define BIND(component) bind(this, component, #component)
    BIND(sLabel11);
    BIND(sLabel12);
    BIND(sLabel20);
    BIND(sImage8);
    BIND(sGroupBox4);
    BIND(sLabel14);
    BIND(sLabel13);
    BIND(sGroupBox5);
    BIND(sLabel19);
    BIND(sImage9);
    BIND(sImage10);
    BIND(sImage11);
    BIND(sLabel15);
    BIND(sButton13);
    BIND(sMemo2);
    BIND(sMemo3);
    BIND(sGroupBox6);
    BIND(sLabel16);

    BIND(sImage1);
    BIND(sMemo1);

    BIND(sImage2);
    BIND(sLabel1);
    BIND(sButton15);
#undef BIND
}

std::optional<int> TForm1::selectedEntry(launcher::List list) const
{
    // The combo box reports -1 when nothing is selected, which becomes nullopt; index 0 is a real
    // entry and is returned as 0.
    const int index = (list == launcher::List::sComboBox1 ? sComboBox1 : sComboBox2)->currentIndex();
    return index < 0 ? std::nullopt : std::optional<int>(index);
}

void TForm1::setSpeedSelectionQuietly(int entry)
{
    // Only the user's choice raises the change handler (it is bound to activated()).
    sComboBox2->setCurrentIndex(entry);
}

void TForm1::setPictureVisible(launcher::Picture picture, bool visible)
{
    // Each picture needs its case below, as the pointer starts null and is used after the switch
    // without a check.
    TsImage *image = nullptr;
    switch (picture) {
    case launcher::Picture::sImage3: image = sImage3; break;
    case launcher::Picture::sImage14: image = sImage14; break;
    case launcher::Picture::sImage15: image = sImage15; break;
    case launcher::Picture::sImage4: image = sImage4; break;
    case launcher::Picture::sImage5: image = sImage5; break;
    }
    image->setVisible(visible);
}

void TForm1::activateProPage()
{
    // The sheet itself is bound in the constructor, so this does not depend on the page's contents
    // being bound yet.
    sPageControl1->setCurrentWidget(sTabSheet2);
}

launcher::NativeHandle TForm1::ownerHandle() const
{
    // The top-level window, never this widget: asking a child for its id would make it native.
    return static_cast<launcher::NativeHandle>(window()->winId());
}

void TForm1::sComboBox2Change()
{
    // The namespace is required: inside the class the plain name finds this slot, which hides the
    // launcher's function. The window is passed as the surface to act on.
    launcher::sComboBox2Change(*this, shell_);
}
void TForm1::sComboBox1Change()
{
    launcher::sComboBox1Change(*this, shell_);
}
void TForm1::sButton1Click()
{
    launcher::sButton1Click(*this, shell_);
}
void TForm1::sButton2Click()
{
    launcher::sButton2Click(*this, shell_);
}
void TForm1::sButton3Click()
{
    launcher::sButton3Click(*this, shell_);
}
void TForm1::sButton6Click()
{
    launcher::sButton6Click(*this, shell_);
}
void TForm1::sButton8Click()
{
    launcher::sButton8Click(*this, shell_);
}
void TForm1::sButton4Click()
{
    launcher::sButton4Click(*this, shell_);
}
void TForm1::sImage13Click()
{
    launcher::sImage13Click(*this, shell_);
}
void TForm1::sImage1Click()
{
    launcher::sImage1Click(*this, shell_);
}
void TForm1::sImage2Click()
{
    launcher::sImage2Click(*this, shell_);
}
void TForm1::sButton5Click()
{
    launcher::sButton5Click(*this, shell_);
}
void TForm1::sButton7Click()
{
    launcher::sButton7Click(*this, shell_);
}
void TForm1::sButton9Click()
{
    launcher::sButton9Click(*this, shell_);
}
void TForm1::sButton10Click()
{
    launcher::sButton10Click(*this, shell_);
}
void TForm1::sButton11Click()
{
    launcher::sButton11Click(*this, shell_);
}
void TForm1::sButton12Click()
{
    launcher::sButton12Click(*this, shell_);
}
void TForm1::sButton13Click()
{
    launcher::sButton13Click(*this, shell_);
}
void TForm1::sButton15Click()
{
    launcher::sButton15Click(*this, shell_);
}
void TForm1::sButton14Click()
{
    launcher::sButton14Click(*this, shell_);
}
void TForm1::sImage12Click()
{
    launcher::sImage12Click(*this, shell_);
}
// The label is on a page that may be filled late, so no click comes from it before then. A screen
// reader's press emits the same clicked() signal as the label's other clicks.
void TForm1::sLabel15Click()
{
    launcher::sLabel15Click(*this, shell_);
}
