#pragma once

#include "Unit2.h"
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
