// A long random use of the window on the offscreen platform: a seeded stream of clicks
// anywhere on the current page, list changes by mouse and keyboard, tab switches and
// typing into the memos. A small model of what the window should show is kept beside
// it and compared after every single event, together with the shell requests made.
// The seed is fixed, so that a failure repeats; LAUNCHER_SOAK_SEED=<seed> replays another
// run, LAUNCHER_SOAK_SEED=random makes a new one, LAUNCHER_SOAK_EVENTS a longer one.

#include "Unit2.h"
#include "art/art_resources.h"
#include "art/typeface.h"
#include "controls/TsComboBox.h"
#include "controls/TsImage.h"
#include "controls/TsMemo.h"
#include "controls/TsPageControl.h"
#include "controls/TsTabSheet.h"
#include "testing/expected.h"
#include "testing/recording.h"
#include "testing/wait.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <sstream>

namespace
{

using launcher::ShellRequest;
using support::RecordingShell;
namespace expected = support::expected;

// What a click on a control should do, by the control's name.
const expected::Click *effectOf(const QString &control)
{
    return expected::clickOn(control.toStdString());
}

// What the window should show.
struct Model {
    int page = 0;
    int speed = 1;
    int browser = 0;
};

class Soak
{
public:
    Soak(TForm1 &form, RecordingShell &shell, std::uint64_t seed) : form_(form), shell_(shell), random_(seed)
    {
        window_ = form.window();
        static const QRegularExpression designName(QStringLiteral("^(s[A-Z][A-Za-z]*[0-9]+|Версия)$"));
        for (QWidget *control : form.findChildren<QWidget *>())
            if (designName.match(control->objectName()).hasMatch())
                controls_.push_back(control);
        for (TsMemo *memo : {form.sMemo1, form.sMemo2, form.sMemo3})
            memoTexts_[memo] = memo->toPlainText();
    }

    // One random event and the check after it; a non-empty text says what went wrong.
    std::string step()
    {
        requestsBefore_ = shell_.requests.size();
        expected_.reset();
        switch (pick(10)) {
        case 0:
        case 1:
        case 2:
        case 3: clickSomewhere(); break;
        case 4: listByMouse(); break;
        case 5: listByKeys(); break;
        case 6: tabByMouse(); break;
        case 7: tabByKeys(); break;
        default: typeIntoMemo(); break;
        }
        return check();
    }

    const std::string &lastEvent() const { return event_; }
    std::size_t requests() const { return shell_.requests.size(); }

private:
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }

    QWidget *page(int index) const { return form_.sPageControl1->widget(index); }

    bool onCurrentPage(const QWidget *control) const
    {
        const QWidget *current = page(model_.page);
        return current->isAncestorOf(control) || !form_.sPageControl1->isAncestorOf(control);
    }

    // A click at a random point of a random control of the current page, delivered to
    // whatever is on top there, as the platform would.
    void clickSomewhere()
    {
        std::vector<QWidget *> candidates;
        for (QWidget *control : controls_)
            if (onCurrentPage(control) && control->isVisible())
                candidates.push_back(control);
        QWidget *control = candidates[static_cast<std::size_t>(pick(int(candidates.size())))];
        const QRect visible = control->visibleRegion().boundingRect();
        if (visible.isEmpty()) {
            event_ = "nothing (" + control->objectName().toStdString() + " fully covered)";
            return;
        }
        const QPoint inControl(visible.x() + pick(visible.width()), visible.y() + pick(visible.height()));
        const QPoint inWindow = control->mapTo(window_, inControl);
        QWidget *hit = window_->childAt(inWindow);
        if (!hit)
            hit = window_;
        std::ostringstream text;
        text << "click in " << control->objectName().toStdString() << " at " << inControl.x() << ","
             << inControl.y() << ", on " << hit->objectName().toStdString() << " ("
             << hit->metaObject()->className() << ")";
        event_ = text.str();

        for (QWidget *w = hit; w && w != window_; w = w->parentWidget()) {
            if (auto *list = qobject_cast<TsComboBox *>(w)) {
                chooseInPopup(list, [&] {
                    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(window_, inWindow));
                });
                return;
            }
            if (qobject_cast<QTabBar *>(w)) {
                const int tab = form_.sPageControl1->tabBar()->tabAt(w->mapFrom(window_, inWindow));
                QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(window_, inWindow));
                if (tab >= 0)
                    model_.page = tab;
                return;
            }
        }
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(window_, inWindow));
        // The first control up the chain that has a handler gets the click; the ones
        // below it that have none let it through.
        for (QWidget *w = hit; w && w != &form_; w = w->parentWidget()) {
            if (const expected::Click *effect = effectOf(w->objectName())) {
                apply(*effect);
                return;
            }
        }
    }

    void apply(const expected::Click &effect)
    {
        switch (effect.does) {
        case expected::Does::StartTask:
            expected_ = std::string(expected::kPrograms[effect.task][model_.speed]);
            break;
        case expected::Does::OpenLink: expected_ = std::string(effect.address); break;
        case expected::Does::ShowProPage: model_.page = 1; break;
        }
    }

    // The user picked `entry` of a list (or the same again): what the handlers do.
    void picked(TsComboBox *list, int entry)
    {
        if (list == form_.sComboBox1) {
            model_.browser = entry;
        } else if (entry == 2) {
            model_.page = 1;
            model_.speed = 1;
        } else {
            model_.speed = entry;
        }
    }

    template <typename Open> void chooseInPopup(TsComboBox *list, Open open)
    {
        open();
        QAbstractItemView *view = list->view();
        if (!view->isVisible()) {
            event_ += ": the popup did not open";
            popupFailed_ = true;
            return;
        }
        const int entry = pick(list->count() + 1);
        if (entry == list->count()) {
            // Changed one's mind: Escape closes the popup and picks nothing.
            QTest::keyClick(view, Qt::Key_Escape);
            event_ += ", Escape";
            if (view->isVisible()) {
                event_ += ": the popup stayed open";
                popupFailed_ = true;
                list->hidePopup();
            }
            return;
        }
        const QRect item = view->visualRect(view->model()->index(entry, 0));
        // The pointer travels over the list to the entry before it clicks, as a hand does:
        // a popup takes a release that comes at once and next to where it opened for the
        // end of the opening click, and ignores it.
        QWidget *viewport = view->viewport();
        for (const QPoint at :
             {QPoint(0, 0), QPoint(viewport->width() - 1, viewport->height() - 1), item.center()}) {
            QMouseEvent move(QEvent::MouseMove, QPointF(at), viewport->mapToGlobal(QPointF(at)), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
        }
        QTest::mouseClick(viewport, Qt::LeftButton, {}, item.center());
        event_ += ", entry " + std::to_string(entry);
        if (view->isVisible()) {
            event_ += ": the popup stayed open";
            popupFailed_ = true;
            list->hidePopup();
            return;
        }
        picked(list, entry);
    }

    TsComboBox *anyList() { return pick(2) ? form_.sComboBox1 : form_.sComboBox2; }

    void listByMouse()
    {
        if (model_.page != 0)
            return tabByMouse();
        TsComboBox *list = anyList();
        event_ = "open " + list->objectName().toStdString() + " with the mouse";
        chooseInPopup(list, [&] { QTest::mouseClick(list, Qt::LeftButton, {}, list->rect().center()); });
    }

    void listByKeys()
    {
        if (model_.page != 0)
            return tabByKeys();
        TsComboBox *list = anyList();
        static const std::pair<Qt::Key, const char *> keys[] = {
            {Qt::Key_Up, "Up"},   {Qt::Key_Down, "Down"},     {Qt::Key_Home, "Home"},
            {Qt::Key_End, "End"}, {Qt::Key_PageUp, "PageUp"}, {Qt::Key_PageDown, "PageDown"},
        };
        const auto &[key, name] = keys[pick(6)];
        event_ = std::string("key ") + name + " in " + list->objectName().toStdString();
        list->setFocus();
        const int before = list->currentIndex();
        int after = before;
        switch (key) {
        // A closed list steps one entry for a page key, as for an arrow.
        case Qt::Key_Up:
        case Qt::Key_PageUp: after = std::max(0, before - 1); break;
        case Qt::Key_Down:
        case Qt::Key_PageDown: after = std::min(list->count() - 1, before + 1); break;
        case Qt::Key_Home: after = 0; break;
        default: after = list->count() - 1; break;
        }
        QTest::keyClick(list, key);
        // Keys report only a real change.
        if (after != before)
            picked(list, after);
    }

    void tabByMouse()
    {
        const int tab = pick(4);
        QTabBar *bar = form_.sPageControl1->tabBar();
        event_ = "click tab " + std::to_string(tab);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
        model_.page = tab;
    }

    void tabByKeys()
    {
        const bool back = pick(2);
        event_ = back ? "Ctrl+Shift+Tab" : "Ctrl+Tab";
        QTest::keyClick(form_.sPageControl1, back ? Qt::Key_Backtab : Qt::Key_Tab,
                        back ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
        model_.page = (model_.page + (back ? 3 : 1)) % 4;
    }

    void typeIntoMemo()
    {
        std::vector<TsMemo *> here;
        for (TsMemo *memo : {form_.sMemo1, form_.sMemo2, form_.sMemo3})
            if (onCurrentPage(memo))
                here.push_back(memo);
        if (here.empty())
            return pick(2) ? listByMouse() : tabByKeys();
        TsMemo *memo = here[static_cast<std::size_t>(pick(int(here.size())))];
        memo->setFocus();
        static const char *const texts[] = {"a", "Лайки", " ", "123", "\t"};
        switch (pick(6)) {
        case 0:
            QTest::keyClick(memo, Qt::Key_Backspace);
            event_ = "Backspace";
            break;
        case 1:
            QTest::keyClick(memo, Qt::Key_Delete);
            event_ = "Delete";
            break;
        case 2:
            QTest::keyClick(memo, Qt::Key_Return);
            event_ = "Return";
            break;
        case 3:
            QTest::keyClick(memo, Qt::Key_X, Qt::ControlModifier);
            event_ = "Ctrl+X";
            break;
        case 4:
            QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
            QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
            event_ = "Ctrl+A, Ctrl+C, Ctrl+V";
            break;
        default: {
            const char *text = texts[pick(5)];
            // QTest's key helpers take ASCII only; a Russian keyboard sends these.
            for (const QChar letter : QString::fromUtf8(text)) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(letter));
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(letter));
                QApplication::sendEvent(memo, &press);
                QApplication::sendEvent(memo, &release);
            }
            event_ = std::string("type \"") + text + "\"";
        }
        }
        event_ += " into " + memo->objectName().toStdString();
    }

    std::string check() const
    {
        std::ostringstream problem;
        if (popupFailed_)
            problem << "a list's popup misbehaved; ";
        const std::size_t made = shell_.requests.size() - requestsBefore_;
        if (expected_) {
            const ShellRequest wanted{static_cast<launcher::NativeHandle>(window_->winId()),
                                      "open",
                                      *expected_,
                                      std::nullopt,
                                      std::nullopt,
                                      launcher::kShowRestore};
            if (made != 1)
                problem << made << " shell requests instead of one for " << *expected_ << "; ";
            else if (!(shell_.requests.back() == wanted))
                problem << "asked the shell for \"" << shell_.requests.back().file << "\" (operation "
                        << shell_.requests.back().operation << ", show " << shell_.requests.back().showCommand
                        << ") instead of " << *expected_ << "; ";
        } else if (made != 0) {
            problem << made << " unexpected shell request(s), the last for " << shell_.requests.back().file
                    << "; ";
        }

        const int speed = form_.sComboBox2->currentIndex();
        if (speed != model_.speed)
            problem << "speed list on " << speed << " instead of " << model_.speed << "; ";
        const bool badges[2] = {!form_.sImage4->isHidden(), !form_.sImage5->isHidden()};
        if (badges[0] + badges[1] != 1 || !badges[model_.speed])
            problem << "speed badges MIN " << badges[0] << " MAX " << badges[1] << " for speed "
                    << model_.speed << "; ";
        const int browser = form_.sComboBox1->currentIndex();
        const bool logos[3] = {!form_.sImage3->isHidden(), !form_.sImage14->isHidden(),
                               !form_.sImage15->isHidden()};
        if (browser != model_.browser || logos[0] + logos[1] + logos[2] != 1 || !logos[model_.browser])
            problem << "browser list on " << browser << " with logos " << logos[0] << logos[1] << logos[2]
                    << " instead of " << model_.browser << "; ";
        const int page = form_.sPageControl1->currentIndex();
        if (page != model_.page)
            problem << "page " << page << " instead of " << model_.page << "; ";
        for (const auto &[memo, text] : memoTexts_)
            if (memo->toPlainText() != text)
                problem << memo->objectName().toStdString() << " was changed to \""
                        << memo->toPlainText().left(40).toStdString() << "\"; ";
        return problem.str();
    }

    TForm1 &form_;
    RecordingShell &shell_;
    std::mt19937_64 random_;
    QWidget *window_ = nullptr;
    std::vector<QWidget *> controls_;
    std::map<TsMemo *, QString> memoTexts_;
    Model model_;
    std::size_t requestsBefore_ = 0;
    std::optional<std::string> expected_;
    std::string event_;
    bool popupFailed_ = false;
};

// Qt's messages during the run. The offscreen platform's own complaints about what it
// cannot do (raise a popup, grab the keyboard) are its limits, not the window's.
// Only what is said while the user acts counts; start-up talks about the test machine.
QStringList unexpectedMessages;
bool collecting = false;

void collectMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (collecting && !message.startsWith(QLatin1String("This plugin does not support")))
        unexpectedMessages.append(message);
}

std::uint64_t seedToUse()
{
    const char *given = std::getenv("LAUNCHER_SOAK_SEED");
    if (!given || !*given)
        return 20240611;
    if (std::string_view(given) == "random")
        return std::uint64_t(std::random_device{}()) << 32 | std::random_device{}();
    return std::strtoull(given, nullptr, 10);
}

TEST(Soak, RandomUseKeepsWindowConsistent)
{
    const std::uint64_t seed = seedToUse();
    const char *events = std::getenv("LAUNCHER_SOAK_EVENTS");
    const long count = events ? std::atol(events) : 100000;
    std::cout << "soak seed " << seed << " (LAUNCHER_SOAK_SEED=" << seed << " repeats this run), " << count
              << " events\n";

    RecordingShell shell;
    // Built as the program builds it; the run starts on the whole window, as a person's
    // first move comes after the first frame.
    TForm1 form(shell, TForm1::HiddenPages::AfterFirstFrame);
    form.window()->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.sMemo1 != nullptr; }, 5000 * support::kSlowdown))
        << "the hidden pages were never built";
    Soak soak(form, shell, seed);
    collecting = true;
    for (long event = 0; event < count; ++event) {
        const std::string problem = soak.step();
        ASSERT_TRUE(problem.empty()) << "seed " << seed << ", event " << event << ": " << soak.lastEvent()
                                     << "\n  " << problem;
        // Paint now and then, as the event loop would between the user's actions.
        if (event % 64 == 0)
            QApplication::processEvents();
    }
    std::cout << shell.requests.size() << " shell requests checked\n";
    EXPECT_TRUE(unexpectedMessages.isEmpty()) << "seed " << seed << ": Qt said:\n"
                                              << unexpectedMessages.join(QLatin1Char('\n')).toStdString();
}

} // namespace

int main(int argc, char **argv)
{
    qInstallMessageHandler(collectMessage);
    QApplication application(argc, argv);
    initArtResources();
    installTypefaceFallback();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
