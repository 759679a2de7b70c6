#include "SkinValues.h"

#include <array>
#include <variant>

namespace
{

// "MetroUI (internal)": the flat white skin the window is designed for.
constexpr SkinValues kMetroUi{
    .background = 0xFFFFFF,
    .text = 0x000000,
    .border = 0xC0C0C0,
    .titleActive = 0x00A9DA,
    .titleActiveText = 0xFFFFFF,
    .titleInactive = 0x77A1B2,
    .titleInactiveText = 0xCBE0E9,
    .titleHeight = 30,
    .frameWidth = 8,
    .buttonTop = 0xFFFFFF,
    .buttonBottom = 0xEBEBEB,
    .buttonHoverTop = 0xEDEDED,
    .buttonHoverBottom = 0xCECECE,
    .tabTop = 0xFFFFFF,
    .tabBottom = 0xFCFCFC,
    .panelLow = 0xF6F6F6,
    .selection = 0x00A9DA,
    .selectionText = 0xFFFFFF,
    .edit = 0xFFFFFF,
    .editText = 0x000000,
    .comboBox = 0xFFFFFF,
    .comboBoxText = 0x000000,
};

// A size with the range in which the frame stays usable.
struct Size {
    int SkinValues::*field;
    int min;
    int max;
};

using Field = std::variant<QRgb SkinValues::*, Size>;

struct Key {
    const char *name;
    Field field;
};

// The title bar holds the 24-pixel title buttons; any taller and it, with the border,
// pushes the 539-pixel client area off a 768-line screen's working area. The icon's
// button reaches 4 pixels into the border, and stays within the window from a border of
// 4 on; a wider border than 16 only wastes the screen.
constexpr Size kTitleHeight{&SkinValues::titleHeight, 24, 64};
constexpr Size kFrameWidth{&SkinValues::frameWidth, 4, 16};

constexpr std::array kKeys{
    Key{"background", &SkinValues::background},
    Key{"text", &SkinValues::text},
    Key{"border", &SkinValues::border},
    Key{"title.active", &SkinValues::titleActive},
    Key{"title.active.text", &SkinValues::titleActiveText},
    Key{"title.inactive", &SkinValues::titleInactive},
    Key{"title.inactive.text", &SkinValues::titleInactiveText},
    Key{"title.height", kTitleHeight},
    Key{"frame.width", kFrameWidth},
    Key{"button.top", &SkinValues::buttonTop},
    Key{"button.bottom", &SkinValues::buttonBottom},
    Key{"button.hover.top", &SkinValues::buttonHoverTop},
    Key{"button.hover.bottom", &SkinValues::buttonHoverBottom},
    Key{"tab.top", &SkinValues::tabTop},
    Key{"tab.bottom", &SkinValues::tabBottom},
    Key{"panel.low", &SkinValues::panelLow},
    Key{"selection", &SkinValues::selection},
    Key{"selection.text", &SkinValues::selectionText},
    Key{"edit", &SkinValues::edit},
    Key{"edit.text", &SkinValues::editText},
    Key{"combobox", &SkinValues::comboBox},
    Key{"combobox.text", &SkinValues::comboBoxText},
};

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

std::optional<QRgb> parseColour(QStringView value)
{
    if (value.size() != 7 || value.front() != u'#')
        return std::nullopt;
    // Checked by hand: toUInt alone would also take a sign or blanks.
    for (const QChar c : value.sliced(1)) {
        if (!isHexDigit(c))
            return std::nullopt;
    }
    return value.sliced(1).toUInt(nullptr, 16);
}

// Whole pixels only; a size out of its range makes the file no skin, as any other fault.
std::optional<int> parseSize(QStringView value, const Size &range)
{
    for (const QChar c : value) {
        if (!c.isDigit())
            return std::nullopt;
    }
    bool ok = false;
    const int size = value.toInt(&ok);
    return ok && size >= range.min && size <= range.max ? std::optional<int>(size) : std::nullopt;
}

bool assign(SkinValues &skin, const Field &field, QStringView value)
{
    if (const auto *colour = std::get_if<QRgb SkinValues::*>(&field)) {
        const auto parsed = parseColour(value);
        if (parsed)
            skin.*(*colour) = *parsed;
        return parsed.has_value();
    }
    const Size &size = std::get<Size>(field);
    const auto parsed = parseSize(value, size);
    if (parsed)
        skin.*size.field = *parsed;
    return parsed.has_value();
}

} // namespace

QString SkinValues::internalName()
{
    return QStringLiteral("MetroUI (internal)");
}

const SkinValues &SkinValues::internal()
{
    return kMetroUi;
}

std::shared_ptr<const SkinValues> SkinValues::internalShared()
{
    static const auto shared = std::make_shared<const SkinValues>(kMetroUi);
    return shared;
}

std::optional<SkinValues> SkinValues::parse(QStringView text)
{
    SkinValues skin = kMetroUi;
    std::array<bool, kKeys.size()> seen{};
    for (QStringView line : text.tokenize(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.front() == u'#')
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            return std::nullopt;
        const QStringView key = line.first(eq).trimmed();
        const QStringView value = line.sliced(eq + 1).trimmed();
        std::size_t index = 0;
        while (index < kKeys.size() && key != QLatin1StringView(kKeys[index].name))
            ++index;
        if (index == kKeys.size() || seen[index] || !assign(skin, kKeys[index].field, value))
            return std::nullopt;
        seen[index] = true;
    }
    for (const bool found : seen) {
        if (!found)
            return std::nullopt;
    }
    return skin;
}
