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
#include "testing/wait.h"

#include <QTest>

#include <memory>

// A real TForm1 built from the design as the program builds it (the pages that do not
// show at first filled after the first frame), shown on the offscreen platform, with a
// shell that records instead of launching.
struct FormFixture {
    support::RecordingShell shell;
    std::unique_ptr<QWidget> frame;
    TForm1 *form = nullptr;

    // Shown, and whole: the hidden pages' controls are there and bound.
    bool exposed = false;

    FormFixture()
    {
        form = new TForm1(shell, TForm1::HiddenPages::AfterFirstFrame);
        frame.reset(form->window());
        frame->show();
        exposed = QTest::qWaitForWindowExposed(frame.get()) &&
                  QTest::qWaitFor([this] { return form->sMemo1 != nullptr; }, 5000 * support::kSlowdown);
    }

    template <class Control = QWidget> Control *control(const QString &name) const
    {
        return form->findChild<Control *>(name);
    }
};
