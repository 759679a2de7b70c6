#pragma once

#include "design/TForm.h"
#include "launcher/shell.h"
#include "launcher/surface.h"

class TsButton;
class TsComboBox;
class TsGroupBox;
class TsImage;
class TsLabel;
class TsMemo;
class TsPageControl;
class TsPanel;
class TsSkinManager;
class TsTabSheet;

// The launcher's one window. Its controls, their properties and the bindings of their
// events to the handlers below all come from the stored design (Unit2.ui); the handlers
// pass each event on to the launcher logic, which acts back through this window.
class TForm1 : public TForm, public launcher::WindowSurface
{
    Q_OBJECT

public:
    // Built: the whole window at once. AfterFirstFrame: the three pages that do not show at
    // first are filled after the window's first frame, or before one of them shows (their
    // components are bound then); the program opens its window so.
    enum class HiddenPages { Built, AfterFirstFrame };

    explicit TForm1(launcher::Shell &shell = launcher::systemShell(),
                    HiddenPages hiddenPages = HiddenPages::Built);
    // The same window from another copy of the design, such as one saved by Qt Designer.
    TForm1(launcher::Shell &shell, const QString &design);

    // The window surface the launcher logic works through.
    std::optional<int> selectedEntry(launcher::List list) const override;
    void setSpeedSelectionQuietly(int entry) override;
    void setPictureVisible(launcher::Picture picture, bool visible) override;
    void activateProPage() override;
    launcher::NativeHandle ownerHandle() const override;

    // Frame.
    TsPageControl *sPageControl1 = nullptr;
    TsTabSheet *sTabSheet1 = nullptr;
    TsTabSheet *sTabSheet2 = nullptr;
    TsTabSheet *sTabSheet3 = nullptr;
    TsTabSheet *sTabSheet4 = nullptr;
    TsLabel *sLabel3 = nullptr;
    TsSkinManager *sSkinManager1 = nullptr;

    // Home page.
    TsLabel *sLabel2 = nullptr;
    TsLabel *sLabel4 = nullptr;
    TsLabel *sLabel5 = nullptr;
    TsLabel *sLabel6 = nullptr;
    TsLabel *sLabel7 = nullptr;
    TsLabel *sLabel8 = nullptr;
    TsLabel *sLabel9 = nullptr;
    TsLabel *sLabel10 = nullptr;
    TsImage *sImage12 = nullptr;
    TsImage *sImage13 = nullptr;
    TsLabel *sLabel18 = nullptr;
    TsComboBox *sComboBox2 = nullptr;
    TsGroupBox *sGroupBox2 = nullptr;
    TsImage *sImage4 = nullptr;
    TsImage *sImage5 = nullptr;
    TsButton *sButton1 = nullptr;
    TsButton *sButton2 = nullptr;
    TsButton *sButton3 = nullptr;
    TsButton *sButton4 = nullptr;
    TsButton *sButton5 = nullptr;
    TsPanel *sPanel1 = nullptr;
    TsGroupBox *Версия = nullptr;
    TsImage *sImage6 = nullptr;
    TsButton *sButton7 = nullptr;
    TsGroupBox *sGroupBox3 = nullptr;
    TsImage *sImage7 = nullptr;
    TsButton *sButton8 = nullptr;
    TsButton *sButton9 = nullptr;
    TsButton *sButton10 = nullptr;
    TsButton *sButton11 = nullptr;
    TsButton *sButton12 = nullptr;
    TsButton *sButton14 = nullptr;
    TsGroupBox *sGroupBox1 = nullptr;
    TsImage *sImage3 = nullptr;
    TsImage *sImage14 = nullptr;
    TsImage *sImage15 = nullptr;
    TsComboBox *sComboBox1 = nullptr;
    TsButton *sButton6 = nullptr;

    // PRO edition page.
    TsLabel *sLabel11 = nullptr;
    TsLabel *sLabel12 = nullptr;
    TsLabel *sLabel20 = nullptr;
    TsImage *sImage8 = nullptr;
    TsGroupBox *sGroupBox4 = nullptr;
    TsLabel *sLabel14 = nullptr;
    TsLabel *sLabel13 = nullptr;
    TsGroupBox *sGroupBox5 = nullptr;
    TsLabel *sLabel19 = nullptr;
    TsImage *sImage9 = nullptr;
    TsImage *sImage10 = nullptr;
    TsImage *sImage11 = nullptr;
    TsLabel *sLabel15 = nullptr;
    TsButton *sButton13 = nullptr;
    TsMemo *sMemo2 = nullptr;
    TsMemo *sMemo3 = nullptr;
    TsGroupBox *sGroupBox6 = nullptr;
    TsLabel *sLabel16 = nullptr;

    // Agreement page.
    TsImage *sImage1 = nullptr;
    TsMemo *sMemo1 = nullptr;

    // FAQ page.
    TsImage *sImage2 = nullptr;
    TsLabel *sLabel1 = nullptr;
    TsButton *sButton15 = nullptr;

public Q_SLOTS:
    void sComboBox2Change();
    void sComboBox1Change();
    void sButton1Click();
    void sButton2Click();
    void sButton3Click();
    void sButton6Click();
    void sButton8Click();
    void sButton4Click();
    void sImage13Click();
    void sImage1Click();
    void sImage2Click();
    void sButton5Click();
    void sButton7Click();
    void sButton9Click();
    void sButton10Click();
    void sButton11Click();
    void sButton12Click();
    void sButton13Click();
    void sButton15Click();
    void sButton14Click();
    void sImage12Click();
    void sLabel15Click();

private:
    void findComponents();
    void findHiddenPageComponents();

    launcher::Shell &shell_;
};

// The program's one window, created at start-up.
extern TForm1 *Form1;
