#pragma once

#include "Unit2.h"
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
#include "testing/recording.h"

#include <QTest>

#include <memory>

// A real TForm1 built from the design, shown on the offscreen platform, with a
// shell that records instead of launching.
struct FormFixture {
    support::RecordingShell shell;
    std::unique_ptr<QWidget> frame;
    TForm1 *form = nullptr;

    bool exposed = false;

    FormFixture()
    {
        form = new TForm1(shell);
        frame.reset(form->window());
        frame->show();
        exposed = QTest::qWaitForWindowExposed(frame.get());
    }

    template <class Control = QWidget> Control *control(const QString &name) const
    {
        return form->findChild<Control *>(name);
    }
};
