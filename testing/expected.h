#pragma once

// What the launcher is expected to do, written out by hand and apart from its own tables,
// so that a slip in either shows: every test folder compares against this one copy.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace support::expected
{

// The web addresses of the link targets, whole.
inline constexpr std::string_view kMakerHome = "http://kavorin.ru/";
inline constexpr std::string_view kProgramPage = "http://kavorin.ru/bot_zumtrix/";
inline constexpr std::string_view kQuennoPage = "http://kavorin.ru/new_bot_quenno/";
inline constexpr std::string_view kBarvikPage = "http://kavorin.ru/bot_barvik/";
inline constexpr std::string_view kTollimarPage = "http://kavorin.ru/tollimar/";
inline constexpr std::string_view kSpendraPage = "http://kavorin.ru/spendra/";
inline constexpr std::string_view kContactPage = "http://kavorin.ru/page_vk/";
inline constexpr std::string_view kFaqPage = "http://kavorin.ru/faq";
inline constexpr std::string_view kReferral = "http://zumtrix.ru/?ref=KAVORIN";
inline constexpr std::string_view kAuthorProfile = "http://vk.com/kavorin_author";

// The sibling programs as the launcher hands them to the shell, by task button (0 "Лайки",
// 1 "Группы", 2 "Лайки+Группы") and speed entry (0 "Минимальная", 1 "Максимальная").
inline constexpr std::string_view kPrograms[3][2] = {
    {"KAVORIN\\Zumtrix_like_KAVORIN_slow.exe", "KAVORIN\\Zumtrix_like_KAVORIN.exe"},
    {"KAVORIN\\Zumtrix_group_KAVORIN_slow.exe", "KAVORIN\\Zumtrix_group_KAVORIN.exe"},
    {"KAVORIN\\Zumtrix_hubrid_KAVORIN_slow.exe", "KAVORIN\\Zumtrix_hubrid_KAVORIN.exe"},
};

// A program's file name in the KAVORIN folder.
inline std::string fileName(std::string_view program)
{
    return std::string(program.substr(program.rfind('\\') + 1));
}

// The six file names, as the KAVORIN folder holds them.
inline std::vector<std::string> siblingFileNames()
{
    std::vector<std::string> names;
    for (const auto &task : kPrograms)
        for (std::string_view program : task)
            names.push_back(fileName(program));
    return names;
}

enum class Does { StartTask, OpenLink, ShowProPage };

// What a click on each control does, by the control's name and its handler's.
struct Click {
    std::string_view control;
    std::string_view handler;
    int page; // 0 home, 1 PRO edition, 2 agreement, 3 FAQ
    Does does;
    int task = -1;              // StartTask: the row of kPrograms
    std::string_view address{}; // OpenLink
};

inline constexpr std::array kClicks{
    Click{"sButton1", "sButton1Click", 0, Does::StartTask, 0},
    Click{"sButton2", "sButton2Click", 0, Does::StartTask, 1},
    Click{"sButton3", "sButton3Click", 0, Does::StartTask, 2},
    Click{"sButton6", "sButton6Click", 0, Does::ShowProPage},
    Click{"sButton8", "sButton8Click", 0, Does::ShowProPage},
    Click{"sButton4", "sButton4Click", 0, Does::OpenLink, -1, kMakerHome},
    Click{"sImage13", "sImage13Click", 0, Does::OpenLink, -1, kMakerHome},
    Click{"sImage1", "sImage1Click", 2, Does::OpenLink, -1, kMakerHome},
    Click{"sImage2", "sImage2Click", 3, Does::OpenLink, -1, kMakerHome},
    Click{"sButton5", "sButton5Click", 0, Does::OpenLink, -1, kProgramPage},
    Click{"sButton7", "sButton7Click", 0, Does::OpenLink, -1, kProgramPage},
    Click{"sButton9", "sButton9Click", 0, Does::OpenLink, -1, kQuennoPage},
    Click{"sButton10", "sButton10Click", 0, Does::OpenLink, -1, kBarvikPage},
    Click{"sButton11", "sButton11Click", 0, Does::OpenLink, -1, kTollimarPage},
    Click{"sButton12", "sButton12Click", 0, Does::OpenLink, -1, kSpendraPage},
    Click{"sButton13", "sButton13Click", 1, Does::OpenLink, -1, kContactPage},
    Click{"sButton15", "sButton15Click", 3, Does::OpenLink, -1, kFaqPage},
    Click{"sButton14", "sButton14Click", 0, Does::OpenLink, -1, kReferral},
    Click{"sImage12", "sImage12Click", 0, Does::OpenLink, -1, kReferral},
    Click{"sLabel15", "sLabel15Click", 1, Does::OpenLink, -1, kAuthorProfile},
};

// The click row of a control, or nothing.
inline const Click *clickOn(std::string_view control)
{
    for (const Click &click : kClicks)
        if (click.control == control)
            return &click;
    return nullptr;
}

} // namespace support::expected
