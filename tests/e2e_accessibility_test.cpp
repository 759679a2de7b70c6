// The window as a screen reader meets it: through AT-SPI, on a session bus of the test's
// own with the accessibility bus started on it, read by the stock Python client
// atspi_window.py.

#include "checks.h"
#include "launcher_rig.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

namespace e2e
{
namespace
{

using e2e::PrintTo; // rows of the table below print as their names

namespace expected = support::expected;

// The launcher on a session bus with the accessibility bus, as a desktop with a screen
// reader on gives it: the bus named by its address, or (as systemd keeps it) at
// $XDG_RUNTIME_DIR/bus with the address left unset.
// The desktop a screen reader's user has: the window at 100 %, or at 200 % fitted down to
// a screen too small for it.
struct ReaderDesktop {
    const char *name;
    Desktop screen;
    const char *scale = nullptr; // QT_SCALE_FACTOR
};

const ReaderDesktop kReaderDesktops[] = {
    {"at_100_percent", {}},
    {"at_200_percent_on_1280x1024", {1280, 1024}, "2"},
};

struct ScreenReaderSession {
    explicit ScreenReaderSession(const ReaderDesktop &desktop) : ScreenReaderSession(false, true, &desktop) {}
    explicit ScreenReaderSession(bool atRuntimeDir = false, bool addressGiven = true,
                                 const ReaderDesktop *desktop = nullptr, bool windowManager = false)
    {
        if (windowManager)
            useWindowManager(rig);
        if (desktop) {
            rig.desktop = desktop->screen;
            if (desktop->scale)
                rig.env["QT_SCALE_FACTOR"] = desktop->scale;
        }
        const fs::path socket = atRuntimeDir ? rig.runtime / "bus" : rig.root / "session_bus";
        const std::string bus = "unix:path=" + socket.string();
        // The accessibility bus goes into the case's runtime folder: elsewhere every case
        // would share the user's one, ~/.cache/at-spi/bus, and cases side by side would meet.
        session = {{"PATH", "/usr/local/bin:/usr/bin:/bin"},
                   {"DBUS_SESSION_BUS_ADDRESS", bus},
                   {"XDG_RUNTIME_DIR", rig.runtime.string()}};
        sessionBus = Child(daemon({"dbus-daemon", "--session", "--nofork", "--address=" + bus}, "dbus.log"));
        if (!waitUntil(10s * kSlowdown, [&] { return fs::exists(socket); }))
            throw std::runtime_error("no session bus");
        accessibilityBus =
            Child(daemon({"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"}, "atspi.log"));
        if (addressGiven)
            rig.env["DBUS_SESSION_BUS_ADDRESS"] = bus;
        else
            rig.env.erase("DBUS_SESSION_BUS_ADDRESS");
        // Qt speaks AT-SPI when a screen reader is on; no desktop here says one is.
        rig.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1";
        rig.start();
        // A client that comes before the accessibility bus is up gives up at once.
        if (!waitUntil(30s * kSlowdown, [&] { return client({"find"}).ok(); }))
            throw std::runtime_error("the launcher is not on the accessibility bus");
    }

    // A bus daemon or client with its output in a log of its own.
    SpawnSpec daemon(std::vector<std::string> argv, const std::string &log) const
    {
        SpawnSpec spec;
        spec.argv = std::move(argv);
        spec.env = session;
        spec.out = rig.root / log;
        spec.err = rig.root / log;
        return spec;
    }

    Finished client(std::vector<std::string> args) const
    {
        args.insert(args.begin(), {"/usr/bin/python3", ATSPI_WINDOW_SCRIPT});
        return run(args, session, 60s * kSlowdown);
    }

    LauncherRig rig;
    Environment session;
    Child sessionBus;
    Child accessibilityBus;
};

// What a screen reader hears while a case runs: atspi_window.py's listener, one line per
// event, "<event>|<role>|<name>|<page>|<actions>"; or what its review keeps of a page.
class Listener
{
public:
    explicit Listener(const ScreenReaderSession &session, const std::vector<std::string> &how = {"listen"})
        : log_(session.rig.root / (how.front() + ".log"))
    {
        std::vector<std::string> argv = {"/usr/bin/python3", ATSPI_WINDOW_SCRIPT};
        argv.insert(argv.end(), how.begin(), how.end());
        child_ = Child(session.daemon(argv, log_.filename().string()));
        if (!waitUntil(30s * kSlowdown, [&] { return lines().size() > 0 && lines().front() == "ready"; }))
            throw std::runtime_error("the listener did not start: " + text());
    }

    std::string text() const
    {
        std::ifstream in(log_);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::vector<std::string> lines() const
    {
        std::vector<std::string> all;
        std::istringstream in(text());
        for (std::string line; std::getline(in, line);)
            all.push_back(line);
        return all;
    }

    // Waits until a line heard after the first `from` lines is `wanted`; its index.
    std::optional<std::size_t> waitFor(const std::string &wanted, std::size_t from = 0) const
    {
        std::optional<std::size_t> at;
        waitUntil(15s * kSlowdown, [&] {
            const std::vector<std::string> all = lines();
            for (std::size_t i = from; i < all.size(); ++i)
                if (all[i] == wanted)
                    at = i;
            return at.has_value();
        });
        return at;
    }

private:
    fs::path log_;
    Child child_;
};

// The fields of a line the clients print, split at each "|".
std::vector<std::string> fields(const std::string &line)
{
    std::vector<std::string> split;
    std::size_t from = 0;
    for (std::size_t bar; (bar = line.find('|', from)) != std::string::npos; from = bar + 1)
        split.push_back(line.substr(from, bar - from));
    split.push_back(line.substr(from));
    return split;
}

// "<role>|<actions>" of each control outside the pages, by its name, from the tree.
std::map<std::string, std::string> outsideThePages(const std::string &printed)
{
    std::map<std::string, std::string> controls;
    std::istringstream lines(printed);
    for (std::string line; std::getline(lines, line);) {
        const std::vector<std::string> field = fields(line);
        if (field.size() == 7 && field[0].empty())
            controls[field[2]] = field[1] + "|" + field[5];
    }
    return controls;
}

// Where the user's session bus is, and how the launcher is told.
struct BusCase {
    const char *name;
    bool addressGiven; // DBUS_SESSION_BUS_ADDRESS names it; else the variable is unset
    bool atRuntimeDir; // the socket is $XDG_RUNTIME_DIR/bus, where systemd keeps it
};

// With no address, D-Bus itself takes a socket of ours at $XDG_RUNTIME_DIR/bus for the
// bus, and so does a screen reader: the launcher must not take the bus for absent there.
const BusCase kBusCases[] = {
    {"address_given", true, false},
    {"at_XDG_RUNTIME_DIR_bus_address_unset", false, true},
};

class AtSpiBus : public ::testing::TestWithParam<BusCase>
{
};

TEST_P(AtSpiBus, TitleBarControlsAreNamedThroughAtSpi)
{
    const BusCase &c = GetParam();
    ScreenReaderSession s(c.atRuntimeDir, c.addressGiven);
    LauncherRig &rig = s.rig;

    const Finished read = s.client({"tree"});
    ASSERT_TRUE(read.ok()) << read.err;
    const std::map<std::string, std::string> buttons = outsideThePages(read.out);
    // Each a button a screen reader can press, named as Windows names it in Russian.
    for (const char *name : {"Системное меню", "Свернуть", "Закрыть"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(buttons.count(name)) << read.out;
        EXPECT_TRUE(buttons.at(name).starts_with("push button|")) << buttons.at(name);
        EXPECT_NE(buttons.at(name).find("Press"), std::string::npos) << buttons.at(name);
    }

    // Pressed by the reader, the icon opens the window menu below it, as a click does.
    const std::vector<std::string> before = rig.windowsOnScreen();
    const Finished press = s.client({"press", "", "Системное меню", "push button"});
    ASSERT_TRUE(press.ok()) << press.err;
    const std::string menu = rig.waitForNewWindow(before, 10s * kSlowdown);
    ASSERT_FALSE(menu.empty()) << "no menu opened";
    const Rect at = rig.x().windowRect(menu);
    EXPECT_EQ(at.x, rig.windowRect().x + rig.map().frame.at("systemMenuButton").x);
    EXPECT_EQ(at.y, rig.windowRect().y + LauncherRig::kClientOffset.y);
}

INSTANTIATE_TEST_SUITE_P(RealWindow, AtSpiBus, ::testing::ValuesIn(kBusCases), RowName());

// How the accessibility bus goes away under a window a reader uses, before a new one is
// started in its place.
enum class BusEnd {
    Launcher,          // at-spi-bus-launcher alone; Debian 12's leaves its bus daemon running
    LauncherAndDaemon, // both, as systemd stops the user's unit
    Daemon,            // its bus daemon; the launcher ends once it sees it gone
};

struct RestartCase {
    const char *name;
    BusEnd end;
};

const RestartCase kRestarts[] = {
    {"launcher_restarted", BusEnd::Launcher},
    {"launcher_and_its_bus_restarted", BusEnd::LauncherAndDaemon},
    {"its_bus_daemon_restarted", BusEnd::Daemon},
};

class AccessibilityBusRestarted : public ::testing::TestWithParam<RestartCase>
{
};

TEST_P(AccessibilityBusRestarted, AReaderFindsTheWindowAgainQuietly)
{
    const RestartCase &c = GetParam();
    ScreenReaderSession s;
    LauncherRig &rig = s.rig;
    // A reader listening, as one does: Qt then passes each key press by the bus first.
    const Listener before(s);

    pid_t daemon = 0;
    for (const support::ProcessInfo &child : support::childrenOf(s.accessibilityBus.pid()))
        if (child.name == "dbus-daemon")
            daemon = child.pid;
    ASSERT_NE(daemon, 0) << "the accessibility bus has no daemon of its own";
    if (c.end != BusEnd::Daemon)
        kill(s.accessibilityBus.pid(), SIGTERM);
    if (c.end != BusEnd::Launcher)
        kill(daemon, SIGTERM);
    ASSERT_TRUE(s.accessibilityBus.waitExit(30s * kSlowdown)) << "the launcher of the bus did not end";
    // Kept to the end: a daemon left running is killed with its process group only then.
    const Child ended = std::move(s.accessibilityBus);
    s.accessibilityBus =
        Child(s.daemon({"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"}, "atspi2.log"));

    ASSERT_TRUE(waitUntil(60s * kSlowdown, [&] { return s.client({"find"}).ok(); }))
        << "the launcher is not on the new accessibility bus";
    const Listener after(s);
    const std::vector<std::string> windows = rig.windowsOnScreen();
    const Finished press = s.client({"press", "", "Системное меню", "push button"});
    ASSERT_TRUE(press.ok()) << press.err;
    const std::string menu = rig.waitForNewWindow(windows, 10s * kSlowdown);
    ASSERT_FALSE(menu.empty()) << "no menu opened";
    // Keys go through the reader's bus first, and come back to the window from there.
    rig.x().key("Escape");
    EXPECT_TRUE(waitUntil(10s * kSlowdown, [&] {
        const std::vector<std::string> shown = rig.windowsOnScreen();
        return std::find(shown.begin(), shown.end(), menu) == shown.end();
    })) << "the menu stayed open";
    EXPECT_EQ(rig.printed(), "");
}

INSTANTIATE_TEST_SUITE_P(RealWindow, AccessibilityBusRestarted, ::testing::ValuesIn(kRestarts), RowName());

// An accessibility bus whose daemon hangs (stopped) while its launcher still names it, as
// the session bus's org.a11y.Bus: the window shows, keeps working and says nothing.
TEST(RealWindow, AHungAccessibilityBusLeavesTheWindowWorking)
{
    LauncherRig rig;
    const fs::path socket = rig.root / "session_bus";
    const std::string bus = "unix:path=" + socket.string();
    SpawnSpec spec;
    spec.env = {{"PATH", "/usr/local/bin:/usr/bin:/bin"},
                {"DBUS_SESSION_BUS_ADDRESS", bus},
                {"XDG_RUNTIME_DIR", rig.runtime.string()}};
    spec.out = rig.root / "buses.log";
    spec.err = spec.out;
    spec.argv = {"dbus-daemon", "--session", "--nofork", "--address=" + bus};
    const Child sessionBus(spec);
    ASSERT_TRUE(waitUntil(10s * kSlowdown, [&] { return fs::exists(socket); })) << "no session bus";
    spec.argv = {"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"};
    const Child accessibilityBus(spec);
    // Its address asked for only once the name is taken: a call to a name no one owns
    // would start a launcher of the session bus's own.
    const std::vector<std::string> owner = {"dbus-send",
                                            "--session",
                                            "--print-reply",
                                            "--dest=org.freedesktop.DBus",
                                            "/org/freedesktop/DBus",
                                            "org.freedesktop.DBus.GetNameOwner",
                                            "string:org.a11y.Bus"};
    const std::vector<std::string> address = {"dbus-send",     "--session",
                                              "--print-reply", "--dest=org.a11y.Bus",
                                              "/org/a11y/bus", "org.a11y.Bus.GetAddress"};
    ASSERT_TRUE(waitUntil(10s * kSlowdown, [&] {
        return run(owner, spec.env).ok() && run(address, spec.env).ok();
    })) << "the accessibility bus did not come up";
    pid_t daemon = 0;
    for (const support::ProcessInfo &child : support::childrenOf(accessibilityBus.pid()))
        if (child.name == "dbus-daemon")
            daemon = child.pid;
    ASSERT_NE(daemon, 0) << "the accessibility bus has no daemon of its own";
    ASSERT_EQ(kill(daemon, SIGSTOP), 0);

    rig.env["DBUS_SESSION_BUS_ADDRESS"] = bus;
    rig.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1";
    rig.start();
    rig.click("sButton1");
    // (The buses are children of ours that write no record, which waitForRecords would
    // wait for.)
    EXPECT_TRUE(waitUntil(15s * kSlowdown, [&] { return rig.records().size() == 1; }))
        << "a click on \"Лайки\" started nothing";
    EXPECT_EQ(rig.printed(), "");
}

// The accessibility bus restarted under the window, the new one hung: its launcher names
// a socket where nothing answers. The window stays off it, keeps working and says nothing.
TEST(RealWindow, ARestartedAccessibilityBusThatHangsLeavesTheWindowWorking)
{
    ScreenReaderSession s;
    LauncherRig &rig = s.rig;
    for (const support::ProcessInfo &child : support::childrenOf(s.accessibilityBus.pid()))
        kill(child.pid, SIGTERM);
    kill(s.accessibilityBus.pid(), SIGTERM);
    ASSERT_TRUE(s.accessibilityBus.waitExit(30s * kSlowdown)) << "the launcher of the bus did not end";

    // Connections queue there and are never taken.
    const fs::path hung = rig.root / "hung_bus";
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    std::strncpy(where.sun_path, hung.c_str(), sizeof where.sun_path - 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr *>(&where), sizeof where), 0) << hung;
    ASSERT_EQ(listen(listener, 16), 0);
    const fs::path log = rig.root / "stand_in.log";
    const Child standIn(
        s.daemon({"/usr/bin/python3", A11Y_BUS_STAND_IN, "unix:path=" + hung.string()}, log.filename()));
    const auto said = [&](const std::string &line) {
        std::ifstream in(log);
        for (std::string got; std::getline(in, got);)
            if (got == line)
                return true;
        return false;
    };
    // The launcher asks the new owner of the name for its bus as soon as it is taken.
    ASSERT_TRUE(waitUntil(30s * kSlowdown, [&] { return said("asked"); }))
        << "the launcher did not ask for the bus";

    rig.click("sButton1");
    EXPECT_TRUE(waitUntil(15s * kSlowdown, [&] { return rig.records().size() == 1; }))
        << "a click on \"Лайки\" started nothing";
    EXPECT_EQ(rig.printed(), "");
    close(listener);
}

// What a screen reader is told of every control on the four pages, written out by hand:
// "<page>|<role>|<name>|<description>|<labelled by>|<actions>".
const char *const kHome = "Главная";
const char *const kPro = "Получить PRO версию";
const char *const kAgreement = "Соглашение";
const char *const kFaq = "Часто задаваемые вопросы";

struct Seen {
    const char *page;
    const char *role;
    const char *name;
    const char *description = "";
    const char *labelledBy = "";
    const char *actions = "";
};

const Seen kEveryControl[] = {
    {kHome, "panel", kHome},
    {kHome, "label", "Выберите скорость накрутки:"},
    {kHome, "label", "Рекомендую!"},
    {kHome, "label", "Накрутка баланса с помощью нажатия \"Мне нравится\""},
    {kHome, "label", "Накрутка баланса с помощью вступления в группы и паблики"},
    {kHome, "label", "Накрутка баланса с помощью вступления в группы и паблики, и нажатия \"Мне нравится\""},
    {kHome, "label", "Версия программы:"},
    {kHome, "label", "Автоматическое разгадывание капчи:"},
    {kHome, "label", "Программы для:"},
    {kHome, "link", "Вход на сайт Zumtrix", "", "", "Press"},
    {kHome, "link", "Сайт KAVORIN", "", "", "Press"},
    {kHome, "label", "Выберите браузер для накрутки:"},
    {kHome, "combo box", "Максимальная", "",
     "Выберите скорость накрутки:", "ShowMenu(;;Alt+Вниз),Press(;;Alt+Вниз)"},
    {kHome, "panel", "Скорость"},
    {kHome, "label", "Скорость"},
    {kHome, "image", "Минимальная скорость"},
    {kHome, "image", "Максимальная скорость"},
    {kHome, "push button", "Лайки", "Накрутка баланса с помощью нажатия \"Мне нравится\"", "",
     "Press,SetFocus"},
    {kHome, "push button", "Группы", "Накрутка баланса с помощью вступления в группы и паблики", "",
     "Press,SetFocus"},
    {kHome, "push button", "Лайки+Группы",
     "Накрутка баланса с помощью вступления в группы и паблики, и нажатия \"Мне нравится\"", "",
     "Press,SetFocus"},
    {kHome, "push button", "KAVORIN", "", "", "Press,SetFocus"},
    {kHome, "push button", "Инструкция", "", "", "Press,SetFocus"},
    {kHome, "label",
     "Возможность работать и играть во время работы программы Автоматическое разгадывание капчи "
     "(Antigate) Накрутка баланса сразу с нескольких аккаунтов Скорость накрутки \"PRO\""},
    {kHome, "panel", "Версия"},
    {kHome, "label", "Версия"},
    {kHome, "image", "Бесплатная версия 1.2"},
    {kHome, "push button", "Обновление", "Версия программы: Бесплатная версия 1.2", "", "Press,SetFocus"},
    {kHome, "panel", "Капча"},
    {kHome, "label", "Капча"},
    {kHome, "image", "Не доступно"},
    {kHome, "push button", "Разгадывать", "Автоматическое разгадывание капчи: Не доступно", "",
     "Press,SetFocus"},
    {kHome, "push button", "Quenno", "Программы для:", "", "Press,SetFocus"},
    {kHome, "push button", "Barvik", "Программы для:", "", "Press,SetFocus"},
    {kHome, "push button", "Tollimar", "Программы для:", "", "Press,SetFocus"},
    {kHome, "push button", "Spendra", "Программы для:", "", "Press,SetFocus"},
    {kHome, "push button", "Вход", "", "", "Press,SetFocus"},
    {kHome, "panel", "Браузер"},
    {kHome, "label", "Браузер"},
    {kHome, "image", "Google Chrome"},
    {kHome, "image", "Яндекс.Браузер"},
    {kHome, "image", "Opera Next"},
    {kHome, "combo box", "Google Chrome", "",
     "Выберите браузер для накрутки:", "ShowMenu(;;Alt+Вниз),Press(;;Alt+Вниз)"},
    {kHome, "push button", "Получить", "", "", "Press,SetFocus"},

    {kPro, "panel", kPro},
    {kPro, "label", " \"PRO\" Версия:"},
    {kPro, "label",
     "- Возможность работать, играть во время работы программы. - Автоматическое разгадывание капчи "
     "(Antigate) - Накрутка баланса сразу с нескольких аккаунтов - Скорость накрутки \"PRO\" (Это "
     "быстрее "
     "чем \"Максимальная\") - Поддержка прокси"},
    {kPro, "label",
     "Пишите желательно ВКонтакте, сразу пишите какую программу Вы хотите получить. Я даю Вам реквизиты "
     "(куда пересылать деньги) Оплачивая, Вы соглашаетесь с правилами приобретении \"PRO\" версии После "
     "оплаты Вы сообщаете мне, что переслали и говорите через что оплачивали (Webmoney, Яндекс.Деньги, "
     "Qiwi, ПриватБанк и т.д.) После этого я Вам пересылаю инструкцию с сылкой, которую Вы качаете и "
     "пользуетесь"},
    {kPro, "image", "PRO"},
    {kPro, "panel", "Цена"},
    {kPro, "label", "Цена"},
    {kPro, "label", "150 рублей, 40 гривен, 5$ 44000 бел. рублей"},
    {kPro, "label", "(Единоразово)"},
    {kPro, "panel", "Контакты"},
    {kPro, "label", "Контакты"},
    {kPro, "label", "Быстрее отвечаю ВКонтакте"},
    {kPro, "image", "ВКонтакте"},
    {kPro, "image", "Skype"},
    {kPro, "image", "ICQ"},
    {kPro, "link",
     "Страничка Вконтакте моя будет часто меняться, не бойтесь, это связано с частыми заморозками.", "", "",
     "Press"},
    {kPro, "push button", "Перейти", "", "", "Press,SetFocus"},
    {kPro, "text", "Логин Skype", "", "", "SetFocus"},
    {kPro, "text", "Номер ICQ", "", "", "SetFocus"},
    {kPro, "panel", "Принимаю:"},
    {kPro, "label", "Принимаю:"},
    {kPro, "label", "Webmoney, Яндекс.Деньги Qiwi, ПриватБанк и т.д."},

    {kAgreement, "panel", kAgreement},
    {kAgreement, "link", "Сайт KAVORIN", "", "", "Press"},
    {kAgreement, "text", "Условия пользования", "", "", "SetFocus"},

    {kFaq, "panel", kFaq},
    {kFaq, "link", "Сайт KAVORIN", "", "", "Press"},
    {kFaq, "label", "Часто задаваемые вопросы:"},
    {kFaq, "push button", "Читать", "", "", "Press,SetFocus"},
};

// The controls of the pages; what Qt puts inside a control (a list's popup, a text's
// scroll bars) is its own affair.
const std::set<std::string> kControlRoles = {"page tab",  "label",       "link",  "image",
                                             "combo box", "push button", "panel", "text"};

class ScreenReader : public ::testing::TestWithParam<ReaderDesktop>
{
};

TEST_P(ScreenReader, EveryControlOfThePagesIsNamedForAScreenReader)
{
    ScreenReaderSession s(GetParam());
    const Finished tree = s.client({"tree"});
    ASSERT_TRUE(tree.ok()) << tree.err;

    std::multiset<std::string> seen;
    std::size_t entries = 0;
    std::istringstream lines(tree.out);
    for (std::string line; std::getline(lines, line);) {
        // A name is speech, said as one line wherever the design breaks it.
        EXPECT_EQ(line.find("\\r"), std::string::npos) << line;
        EXPECT_EQ(line.find("\\n"), std::string::npos) << line;
        const std::vector<std::string> f = fields(line);
        // The lists are closed: their popups' entries are not on the screen for a review.
        if (f.size() == 7 && f[1] == "list item") {
            ++entries;
            EXPECT_EQ(f[6], "hidden") << line;
        }
        // Outside the pages: the frame and the tab strip, whose tabs are pages of no page.
        if (f.size() != 7 || f[0].empty() || !kControlRoles.count(f[1]))
            continue;
        seen.insert(f[0] + "|" + f[1] + "|" + f[2] + "|" + f[3] + "|" + f[4] + "|" + f[5]);
    }
    std::multiset<std::string> wanted;
    for (const Seen &c : kEveryControl)
        wanted.insert(std::string(c.page) + "|" + c.role + "|" + c.name + "|" + c.description + "|" +
                      c.labelledBy + "|" + c.actions);

    for (const std::string &row : wanted)
        EXPECT_EQ(seen.count(row), wanted.count(row)) << "wanted: " << row;
    for (const std::string &row : seen)
        EXPECT_TRUE(wanted.count(row)) << "not wanted: " << row;
    EXPECT_EQ(entries, 6u) << tree.out;
}

// Each link of the pages, pressed through its action as a screen reader presses it, opens
// its page once, as a click does.
TEST_P(ScreenReader, LinksPressedByAScreenReaderOpenTheirPageOnce)
{
    struct Link {
        const char *page;
        const char *name;
        std::string_view address;
    };
    const Link links[] = {
        {kHome, "Вход на сайт Zumtrix", expected::kReferral},
        {kHome, "Сайт KAVORIN", expected::kMakerHome},
        {kPro, "Страничка Вконтакте моя будет часто меняться, не бойтесь, это связано с частыми заморозками.",
         expected::kAuthorProfile},
        {kAgreement, "Сайт KAVORIN", expected::kMakerHome},
        {kFaq, "Сайт KAVORIN", expected::kMakerHome},
    };
    ScreenReaderSession s(GetParam());
    std::vector<std::string> presses = {"press"};
    for (const Link &link : links)
        presses.insert(presses.end(), {link.page, link.name, "link"});
    const Finished press = s.client(presses);
    ASSERT_TRUE(press.ok()) << press.out << press.err;
    // The launcher handles the presses in turn: one page each, in their order.
    const std::vector<Record> found = s.rig.settledRecords(std::size(links), kSentinel[0]);
    ASSERT_EQ(found.size(), std::size(links)) << s.rig.describe();
    for (std::size_t i = 0; i < found.size(); ++i)
        EXPECT_TRUE(opened(found[i], links[i].address)) << links[i].page << ": " << links[i].name;
}

// What a screen reader speaks from reaches it: a list's entry as its value, a closed
// list's new entry as the focused entry, the page the focus enters by name, the window
// menu's first entry as it opens.
TEST_P(ScreenReader, AScreenReaderHearsListsPagesAndTheMenu)
{
    ScreenReaderSession s(GetParam());
    Listener heard(s);
    const std::string home = std::string("|") + kHome + "|";
    const std::vector<std::string> &chain = s.rig.map().focusChain.at(0);
    const auto browserList = std::find(chain.begin(), chain.end(), "sComboBox1");
    ASSERT_NE(browserList, chain.end());
    for (auto step = chain.begin(); step <= browserList; ++step)
        s.rig.x().key("Tab");
    const auto focused = heard.waitFor("object:state-changed:focused:1|combo box|Google Chrome" + home +
                                       "ShowMenu(;;Alt+Вниз),Press(;;Alt+Вниз)");
    ASSERT_TRUE(focused) << heard.text();

    // What is chosen is the list's text, which a screen reader says as its value.
    const Finished chosen = s.client({"text", kHome, "Google Chrome", "combo box"});
    EXPECT_EQ(chosen.out, "Google Chrome\n") << chosen.err;

    // The list stays closed: its new entry is said as the focused entry of its list.
    s.rig.x().key("Down");
    const auto entry = heard.waitFor(
        "object:state-changed:focused:1|list item|Яндекс.Браузер" + home + "Press,Toggle", *focused);
    ASSERT_TRUE(entry) << heard.text();
    // ... and the reader's focus goes back to the list, which it says with its new entry.
    const auto back = heard.waitFor("object:state-changed:focused:1|combo box|Яндекс.Браузер" + home +
                                        "ShowMenu(;;Alt+Вниз),Press(;;Alt+Вниз)",
                                    *entry);
    EXPECT_TRUE(back) << heard.text();
    // A reader that drops a focus followed at once by another's (Orca) says the list again
    // only if its focus was elsewhere: the entry is told before as the list's active
    // descendant, which it keeps.
    const auto active = heard.waitFor(
        "object:active-descendant-changed|list item|Яндекс.Браузер" + home + "Press,Toggle", *focused);
    ASSERT_TRUE(active) << heard.text();
    EXPECT_LT(*active, back.value_or(0)) << heard.text();
    const Finished changed = s.client({"text", kHome, "Яндекс.Браузер", "combo box"});
    EXPECT_EQ(changed.out, "Яндекс.Браузер\n") << changed.err;

    // From a button of this page into the next page: the focus is on the page itself, named
    // as its tab, and Tab goes on to its first control.
    s.rig.x().key("Tab");
    const auto button =
        heard.waitFor("object:state-changed:focused:1|push button|Получить" + home + "Press,SetFocus");
    ASSERT_TRUE(button) << heard.text();
    s.rig.x().key("ctrl+Tab");
    const std::string pro = std::string("|") + kPro + "|";
    const auto page = heard.waitFor("object:state-changed:focused:1|panel" + pro + kPro + "|", *button);
    EXPECT_TRUE(page) << heard.text();
    s.rig.x().key("Tab");
    EXPECT_TRUE(heard.waitFor("object:state-changed:focused:1|push button|Перейти" + pro + "Press,SetFocus",
                              page.value_or(*button)))
        << heard.text();

    // Opened by the keyboard, the window menu says its first entry that can be chosen at
    // once; an entry's name is its text, the shortcut the menu shows beside it its binding.
    const std::size_t from = heard.lines().size();
    // For a failure: whether the menu is still up, and whether the window moved or was
    // fitted again under it.
    const Rect placed = s.rig.x().windowRect(s.rig.windowId());
    const auto whatShows = [&] {
        const Rect now = s.rig.x().windowRect(s.rig.windowId());
        std::ostringstream shown;
        shown << "window " << placed.width << "x" << placed.height << " at (" << placed.x << ", " << placed.y
              << "), now " << now.width << "x" << now.height << " at (" << now.x << ", " << now.y << "); "
              << s.rig.windowsOnScreen().size() << " windows shown\n"
              << s.rig.describe();
        return shown.str();
    };
    s.rig.x().key("alt+space");
    const auto first = heard.waitFor("object:state-changed:focused:1|menu item|Переместить||Press", from);
    EXPECT_TRUE(first) << heard.text();
    // The binding is in AT-SPI's form, "<mnemonic>;<sequence>;<shortcut>": a screen reader
    // says the shortcut beside the entry.
    s.rig.x().key("Up");
    EXPECT_TRUE(heard.waitFor("object:state-changed:focused:1|menu item|Закрыть||Press(;;Alt+F4)",
                              first.value_or(from)))
        << heard.text() << whatShows();
    s.rig.x().key("Escape");
}

// A page switched away from and back to: each control a screen reader was told hid with
// the home page is told to show again with it, or the reader's review passes it by.
INSTANTIATE_TEST_SUITE_P(RealWindow, ScreenReader, ::testing::ValuesIn(kReaderDesktops), RowName());

TEST(RealWindow, ControlsOfAPageShownAgainShowForAScreenReader)
{
    ScreenReaderSession s;
    Listener heard(s);
    Listener review(s, {"review", kHome});
    // Each time from the tabs into the page: heard after all that the switch told.
    s.rig.clickTab(1);
    s.rig.x().key("Tab");
    const auto away = heard.waitFor("object:state-changed:focused:1|push button|Перейти|" +
                                    std::string(kPro) + "|Press,SetFocus");
    ASSERT_TRUE(away) << heard.text();
    // The review reads the hidden page as its own events reach it, which may be long after
    // they reached the listener: the page comes back only once it has read it all.
    const auto first = review.waitFor("focus|push button|Перейти|" + std::string(kPro));
    ASSERT_TRUE(first && review.waitFor("end", *first)) << review.text();
    s.rig.clickTab(0);
    s.rig.x().key("Tab");
    ASSERT_TRUE(heard.waitFor("object:state-changed:focused:1|combo box|Максимальная|" + std::string(kHome) +
                                  "|ShowMenu(;;Alt+Вниз),Press(;;Alt+Вниз)",
                              *away))
        << heard.text();

    // "<role>|<name>" of each control of the home page told hidden, then shown again.
    const std::vector<std::string> all = heard.lines();
    std::set<std::string> hidden;
    std::set<std::string> shownAgain;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::vector<std::string> field = fields(all[i]);
        if (field.size() < 4 || field[3] != kHome)
            continue;
        const std::string control = field[1] + "|" + field[2];
        if (i < *away && field[0] == "object:state-changed:showing:0")
            hidden.insert(control);
        if (i > *away && field[0] == "object:state-changed:showing:1")
            shownAgain.insert(control);
    }
    // The labels and pictures are what a reader meets only in its review.
    EXPECT_TRUE(hidden.count("label|Рекомендую!")) << heard.text();
    EXPECT_TRUE(hidden.count("link|Вход на сайт Zumtrix")) << heard.text();
    for (const std::string &control : hidden)
        EXPECT_TRUE(shownAgain.count(control)) << "hidden for good: " << control;

    // A reader that first read the page's controls while it was hidden keeps them as the
    // events tell: once the page is back, what it kept of each is what each has now.
    const auto back = review.waitFor("focus|combo box|Максимальная|" + std::string(kHome), *first);
    ASSERT_TRUE(back) << review.text();
    ASSERT_TRUE(review.waitFor("end", *back)) << review.text();
    const std::vector<std::string> kept = review.lines();
    // "<role>|<name>" of each control read after a focus, with [kept, now].
    const auto block = [&](std::size_t focus) {
        std::map<std::string, std::pair<std::string, std::string>> states;
        for (std::size_t i = focus + 1; i < kept.size() && kept[i] != "end"; ++i) {
            const std::vector<std::string> field = fields(kept[i]);
            if (field.size() == 5)
                states[field[1] + "|" + field[2]] = {field[3], field[4]};
        }
        return states;
    };
    const auto whileHidden = block(*first);
    const auto whenBack = block(*back);
    for (const std::string &control : hidden) {
        ASSERT_TRUE(whileHidden.count(control) && whenBack.count(control)) << control << "\n"
                                                                           << review.text();
        EXPECT_EQ(whileHidden.at(control).first, "") << control;
        EXPECT_EQ(whenBack.at(control).second, "visible,showing") << control;
    }
    for (const auto &[control, states] : whenBack)
        EXPECT_EQ(states.first, states.second) << "kept, then now: " << control;
}
// Minimized by its button, under a window manager that iconifies it, the window keeps its
// name, and a reader's review finds nothing of it on the screen, as it is told.
TEST(RealWindow, AMinimizedWindowShowsNothingToAScreenReader)
{
    ScreenReaderSession s(false, true, nullptr, true);
    Listener heard(s);
    const std::size_t from = heard.lines().size();
    const Finished press = s.client({"press", "", "Свернуть", "push button"});
    ASSERT_TRUE(press.ok()) << press.err;
    // Told, for a reader that keeps what it read.
    EXPECT_TRUE(heard.waitFor("object:state-changed:showing:0|frame|KAVORIN Zumtrix Бесплатная 1.2||"))
        << heard.text();
    // Told inactive, and never active as it goes: Orca takes a window said to be activated
    // for the one the user is in, though another has the keyboard, and reads on in ours.
    const std::string frame = "|frame|KAVORIN Zumtrix Бесплатная 1.2||";
    const auto gone = heard.waitFor("window:deactivate" + frame, from);
    ASSERT_TRUE(gone) << heard.text();
    const std::vector<std::string> all = heard.lines();
    EXPECT_EQ(std::count(all.begin() + std::ptrdiff_t(from), all.end(), "window:activate" + frame), 0)
        << heard.text();
    std::string said;
    EXPECT_TRUE(waitUntil(15s * kSlowdown, [&] {
        said = s.client({"frame"}).out;
        return said.ends_with("|hidden\n");
    })) << said;
    EXPECT_TRUE(said.starts_with("frame|KAVORIN Zumtrix Бесплатная 1.2|")) << said;
}

// Where the focus goes as the page changes, as the original's page control leaves it: from
// a control of the page onto the new page itself (no control shows it; Tab then goes to the
// page's first stop), and from the tabs nowhere but the tabs. The wheel over a closed list
// that has no focus changes its entry and leaves the focus where it was.
struct PageFocusCase {
    const char *name;
    bool fromAControl;  // the speed list has the focus first, else the tabs
    const char *change; // "click_tab", "ctrl_tab", "pro_chosen" or "wheel"
    const char *focus;  // "<role>|<name>" focused by the change (on the tabs, the new tab), or ""
    const char *next;   // "<role>|<name>" that Tab focuses then
};

const PageFocusCase kPageFocusCases[] = {
    {"click_on_a_tab_from_a_control", true, "click_tab", "panel|Получить PRO версию", "push button|Перейти"},
    {"ctrl_tab_from_a_control", true, "ctrl_tab", "panel|Получить PRO версию", "push button|Перейти"},
    {"pro_chosen_in_the_speed_list", true, "pro_chosen", "panel|Получить PRO версию", "push button|Перейти"},
    {"ctrl_tab_from_the_tabs", false, "ctrl_tab", "page tab|Получить PRO версию", "push button|Перейти"},
    {"wheel_over_the_browser_list", false, "wheel", "", "combo box|Максимальная"},
};

class PageFocus : public ::testing::TestWithParam<PageFocusCase>
{
};

TEST_P(PageFocus, FollowsThePageControl)
{
    const PageFocusCase &c = GetParam();
    ScreenReaderSession s;
    Listener heard(s);
    const std::string focused = "object:state-changed:focused:1|";
    std::size_t from = 0;
    if (c.fromAControl) {
        s.rig.x().key("Tab");
        const auto onList = heard.waitFor(focused + "combo box|Максимальная|" + kHome +
                                          "|ShowMenu(;;Alt+Вниз),Press(;;Alt+Вниз)");
        ASSERT_TRUE(onList) << heard.text();
        from = *onList + 1;
    }
    const std::string change = c.change;
    if (change == "click_tab")
        s.rig.clickTab(1);
    else if (change == "ctrl_tab")
        s.rig.x().key("ctrl+Tab");
    else if (change == "pro_chosen")
        s.rig.x().key("Down"); // from "Максимальная"
    else
        s.rig.x().scroll(s.rig.pointOf("sComboBox1"), 1);
    if (change == "wheel") {
        // Down from Google Chrome.
        ASSERT_TRUE(waitUntil(10s * kSlowdown, [&] {
            return s.client({"text", kHome, "Яндекс.Браузер", "combo box"}).out == "Яндекс.Браузер\n";
        }));
    }
    s.rig.x().key("Tab");
    // "<role>|<name>" of each focus told after the change, but for the control that had
    // it, told again as it gives it up (a reader says nothing for it), and the tabs.
    const auto focusesAfter = [&] {
        std::vector<std::string> seen;
        const std::vector<std::string> all = heard.lines();
        for (std::size_t i = from; i < all.size(); ++i) {
            const std::vector<std::string> f = fields(all[i]);
            if (!all[i].starts_with(focused) || f.size() < 4 || f[1] == "page tab list")
                continue;
            if (c.fromAControl && f[1] == "combo box" && f[3] == kHome)
                continue;
            seen.push_back(f[1] + "|" + f[2]);
        }
        return seen;
    };
    ASSERT_TRUE(waitUntil(15s * kSlowdown, [&] {
        const std::vector<std::string> seen = focusesAfter();
        return !seen.empty() && seen.back() == c.next;
    })) << heard.text();
    std::vector<std::string> wanted;
    if (*c.focus)
        wanted.push_back(c.focus);
    wanted.push_back(c.next);
    EXPECT_EQ(focusesAfter(), wanted) << heard.text();
}

INSTANTIATE_TEST_SUITE_P(RealWindow, PageFocus, ::testing::ValuesIn(kPageFocusCases), RowName());

// A reader at each scale the window opens at: the window a frame named by its caption, a
// list's choice and its arrows leave the reader's focus on the list, the text of every
// control read through without a word on standard error. Where the reader points: the
// window where it is on the screen, the control at a point, the terms' first characters at
// their lines.
struct ScaleCase {
    const char *name;
    ReaderDesktop desktop;
    double factor; // screen pixels per pixel of the design
};

const ScaleCase kScales[] = {
    {"100_percent", {"at_100_percent", {}}, 1.0},
    // Where the window fits at that scale.
    {"150_percent", {"at_150_percent_on_1280x1024", {1280, 1024}, "1.5"}, 1.5},
    // Fitted down to 177 % on a screen too small for 200 %.
    {"200_percent_fitted_on_1280x1024", {"at_200_percent_on_1280x1024", {1280, 1024}, "2"}, 1092.0 / 617},
};

class ScreenReaderAtScale : public ::testing::TestWithParam<ScaleCase>
{
};

TEST_P(ScreenReaderAtScale, FrameListsPlacesAndTexts)
{
    const ScaleCase &c = GetParam();
    ScreenReaderSession s(c.desktop);
    LauncherRig &rig = s.rig;

    const Finished frame = s.client({"frame"});
    ASSERT_TRUE(frame.ok()) << frame.err;
    const std::vector<std::string> top = fields(frame.out.substr(0, frame.out.find('\n')));
    ASSERT_EQ(top.size(), 4u) << frame.out;
    EXPECT_EQ(top[0], "frame");
    EXPECT_EQ(top[1], "KAVORIN Zumtrix Бесплатная 1.2");
    EXPECT_EQ(top[3], "showing");
    const Rect window = rig.windowRect();
    EXPECT_EQ(top[2], std::to_string(window.x) + "," + std::to_string(window.y) + "," +
                          std::to_string(window.width) + "," + std::to_string(window.height));
    // A point of a control on the screen: the map's are the design's pixels.
    const auto onScreen = [&](Point inWindow) {
        return Point{window.x + int(std::lround(inWindow.x * c.factor)),
                     window.y + int(std::lround(inWindow.y * c.factor))};
    };
    // The control under the pointer, not the page around it.
    const std::pair<const char *, const char *> pointed[] = {
        {"sComboBox2", "combo box|Максимальная"},
        {"sButton1", "push button|Лайки"},
        {"sLabel2", "label|Выберите скорость накрутки:"},
        {"sImage12", "link|Вход на сайт Zumtrix"},
    };
    for (const auto &[control, said] : pointed) {
        const Point at = onScreen(LauncherRig::kClientOffset + rig.map().controls.at(control).click);
        const Finished found = s.client({"at", std::to_string(at.x), std::to_string(at.y)});
        EXPECT_EQ(found.out, std::string(said) + "\n") << control << found.err;
    }
    // A group box's caption, centred on its top edge, is a text of its own there.
    for (const auto &[group, caption] :
         {std::pair{"sGroupBox2", "Скорость"}, std::pair{"sGroupBox1", "Браузер"}}) {
        const Rect box = rig.map().controls.at(group).rect;
        const Point at = onScreen(LauncherRig::kClientOffset + Point{box.x + box.width / 2, box.y + 4});
        const Finished found = s.client({"at", std::to_string(at.x), std::to_string(at.y)});
        EXPECT_EQ(found.out, std::string("label|") + caption + "\n") << group << found.err;
    }

    // Chosen in the open list: the reader's focus ends on the list, with the new entry.
    Listener heard(s);
    const std::string home = std::string("|") + kHome + "|";
    const std::string list = "ShowMenu(;;Alt+Вниз),Press(;;Alt+Вниз)";
    rig.x().key("Tab");
    const auto onList = heard.waitFor("object:state-changed:focused:1|combo box|Максимальная" + home + list);
    ASSERT_TRUE(onList) << heard.text();
    rig.x().key("alt+Down");
    // Opened, it says the entry under the highlight after the popup, which takes the focus.
    const auto popup =
        heard.waitFor("object:state-changed:focused:1|list||" + std::string(kHome) + "|SetFocus", *onList);
    ASSERT_TRUE(popup) << heard.text();
    const auto opened = heard.waitFor(
        "object:state-changed:focused:1|list item|Максимальная" + home + "Press,Toggle", *popup);
    ASSERT_TRUE(opened) << heard.text();
    rig.x().key("Up");
    rig.x().key("Return");
    const auto chosen =
        heard.waitFor("object:state-changed:focused:1|combo box|Минимальная" + home + list, *opened);
    ASSERT_TRUE(chosen) << heard.text();
    // The arrows on the closed list: the same.
    rig.x().key("Down");
    const auto arrowed =
        heard.waitFor("object:state-changed:focused:1|combo box|Максимальная" + home + list, *chosen);
    ASSERT_TRUE(arrowed) << heard.text();
    // Each entry said is followed by the list's focus: the last focus told is the list's.
    const std::string lastWanted = "object:state-changed:focused:1|combo box|Максимальная" + home + list;
    std::string last;
    EXPECT_TRUE(waitUntil(15s * kSlowdown, [&] {
        for (const std::string &line : heard.lines())
            if (line.starts_with("object:state-changed:focused:1|"))
                last = line;
        return last == lastWanted;
    })) << heard.text();

    // The terms: each paragraph's first character on a line below the one before.
    rig.clickTab(2);
    const Finished lines = s.client({"lines", kAgreement, "Условия пользования", "text"});
    ASSERT_TRUE(lines.ok()) << lines.err;
    std::vector<int> tops;
    std::istringstream rows(lines.out);
    for (std::string row; std::getline(rows, row);) {
        const std::vector<std::string> f = fields(row);
        ASSERT_EQ(f.size(), 2u) << row;
        const std::string box = f[1];
        tops.push_back(std::stoi(box.substr(box.find(',') + 1)));
    }
    ASSERT_EQ(tops.size(), 4u) << lines.out;
    for (std::size_t i = 1; i < tops.size(); ++i)
        EXPECT_GT(tops[i], tops[i - 1]) << lines.out;
    // ... and inside the memo.
    const Rect memo = rig.map().controls.at("sMemo1").rect;
    EXPECT_GE(tops.front(), onScreen(LauncherRig::kClientOffset + Point{memo.x, memo.y}).y) << lines.out;
    EXPECT_LT(tops.back(), onScreen(LauncherRig::kClientOffset + Point{memo.x, memo.y + memo.height}).y)
        << lines.out;

    // Everything read, to the end of every text: the window answers and says nothing.
    const Finished read = s.client({"readall"});
    EXPECT_EQ(read.out, "read\n") << read.err;
    EXPECT_TRUE(s.client({"frame"}).ok());
    EXPECT_EQ(rig.printed(), "");
}

INSTANTIATE_TEST_SUITE_P(RealWindow, ScreenReaderAtScale, ::testing::ValuesIn(kScales), RowName());
} // namespace
} // namespace e2e
