#include "handlers.h"

#include "links.h"
#include "programs.h"

#include <array>
#include <string>

namespace launcher
{
namespace
{

void shellOpen(WindowSurface &window, Shell &shell, std::string target)
{
    shell.open(ShellRequest{window.ownerHandle(), "open", std::move(target), std::nullopt, std::nullopt,
                            kShowRestore});
}

void openLink(WindowSurface &window, Shell &shell, Link link)
{
    shellOpen(window, shell, linkAddress(link));
}

void startSibling(WindowSurface &window, Shell &shell, Task task)
{
    const std::optional<int> speed = window.selectedEntry(List::sComboBox2);
    if (!speed)
        return;
    if (const auto program = siblingProgram(task, *speed))
        shellOpen(window, shell, std::string(*program));
}

void showMaximumBadge(WindowSurface &window)
{
    window.setPictureVisible(Picture::sImage4, false);
    window.setPictureVisible(Picture::sImage5, true);
}

} // namespace

void sComboBox2Change(WindowSurface &window, Shell &)
{
    const std::optional<int> speed = window.selectedEntry(List::sComboBox2);
    if (!speed)
        return;
    switch (*speed) {
    case 0:
        window.setPictureVisible(Picture::sImage4, true);
        window.setPictureVisible(Picture::sImage5, false);
        break;
    case 1: showMaximumBadge(window); break;
    case 2:
        // "PRO" is not a speed of this edition: show what it is and fall back to maximum.
        window.activateProPage();
        window.setSpeedSelectionQuietly(1);
        showMaximumBadge(window);
        break;
    default: break;
    }
}

void sComboBox1Change(WindowSurface &window, Shell &)
{
    const std::optional<int> browser = window.selectedEntry(List::sComboBox1);
    if (!browser || *browser < 0 || *browser > 2)
        return;
    window.setPictureVisible(Picture::sImage3, *browser == 0);
    window.setPictureVisible(Picture::sImage14, *browser == 1);
    window.setPictureVisible(Picture::sImage15, *browser == 2);
}

void sButton1Click(WindowSurface &window, Shell &shell)
{
    startSibling(window, shell, Task::Likes);
}
void sButton2Click(WindowSurface &window, Shell &shell)
{
    startSibling(window, shell, Task::Groups);
}
void sButton3Click(WindowSurface &window, Shell &shell)
{
    startSibling(window, shell, Task::Hybrid);
}

void sButton6Click(WindowSurface &window, Shell &)
{
    window.activateProPage();
}
void sButton8Click(WindowSurface &window, Shell &)
{
    window.activateProPage();
}

void sButton4Click(WindowSurface &window, Shell &shell)
{
    openLink(window, shell, Link::MakerHome);
}
void sImage13Click(WindowSurface &window, Shell &shell)
{
    openLink(window, shell, Link::MakerHome);
}
void sImage1Click(WindowSurface &window, Shell &shell)
{
    openLink(window, shell, Link::MakerHome);
}
void sImage2Click(WindowSurface &window, Shell &shell)
{
    openLink(window, shell, Link::MakerHome);
}
void sButton5Click(WindowSurface &window, Shell &shell)
{
    openLink(window, shell, Link::ProgramPage);
}
void sButton7Click(WindowSurface &window, Shell &shell)
{
    openLink(window, shell, Link::ProgramPage);
}
void sButton9Click(WindowSurface &window, Shell &shell)
{
    openLink(window, shell, Link::QuennoPage);
}
void sButton10Click(WindowSurface &window, Shell &shell)
{
    openLink(window, shell, Link::BarvikPage);
}
void sButton11Click(WindowSurface &window, Shell &shell)
{
    openLink(window, shell, Link::TollimarPage);
}
void sButton12Click(WindowSurface &window, Shell &shell)
{
    openLink(window, shell, Link::SpendraPage);
}
void sButton13Click(WindowSurface &window, Shell &shell)
{
    openLink(window, shell, Link::ContactPage);
}
void sButton15Click(WindowSurface &window, Shell &shell)
{
    openLink(window, shell, Link::FaqPage);
}
void sButton14Click(WindowSurface &window, Shell &shell)
{
    openLink(window, shell, Link::Referral);
}
void sImage12Click(WindowSurface &window, Shell &shell)
{
    openLink(window, shell, Link::Referral);
}
void sLabel15Click(WindowSurface &window, Shell &shell)
{
    openLink(window, shell, Link::AuthorProfile);
}

std::span<const HandlerEntry> allHandlers()
{
    static constexpr std::array<HandlerEntry, 22> kHandlers{{
        {"sComboBox2Change", sComboBox2Change}, {"sComboBox1Change", sComboBox1Change},
        {"sButton1Click", sButton1Click},       {"sButton2Click", sButton2Click},
        {"sButton3Click", sButton3Click},       {"sButton6Click", sButton6Click},
        {"sButton8Click", sButton8Click},       {"sButton4Click", sButton4Click},
        {"sImage13Click", sImage13Click},       {"sImage1Click", sImage1Click},
        {"sImage2Click", sImage2Click},         {"sButton5Click", sButton5Click},
        {"sButton7Click", sButton7Click},       {"sButton9Click", sButton9Click},
        {"sButton10Click", sButton10Click},     {"sButton11Click", sButton11Click},
        {"sButton12Click", sButton12Click},     {"sButton13Click", sButton13Click},
        {"sButton15Click", sButton15Click},     {"sButton14Click", sButton14Click},
        {"sImage12Click", sImage12Click},       {"sLabel15Click", sLabel15Click},
    }};
    return kHandlers;
}

} // namespace launcher
