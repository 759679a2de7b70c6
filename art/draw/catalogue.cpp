#include "catalogue.h"

#include "marks.h"

#include <array>

namespace
{

constexpr std::array kPictures{
    PictureEntry{"service_logo", {259, 113}, paintServiceLogo},
    PictureEntry{"maker_wordmark", {140, 30}, paintMakerWordmark},
    PictureEntry{"min_badge", {120, 80}, paintMinBadge},
    PictureEntry{"max_badge", {120, 80}, paintMaxBadge},
    PictureEntry{"edition_badge", {100, 60}, paintEditionBadge},
    PictureEntry{"not_available_badge", {120, 60}, paintNotAvailableBadge},
    PictureEntry{"chrome_logo", {80, 80}, paintChromeLogo},
    PictureEntry{"yandex_logo", {80, 80}, paintYandexLogo},
    PictureEntry{"opera_logo", {80, 80}, paintOperaLogo},
    PictureEntry{"pro_badge", {120, 70}, paintProBadge},
    PictureEntry{"vk_button", {120, 30}, paintVkButton},
    PictureEntry{"skype_logo", {120, 30}, paintSkypeLogo},
    PictureEntry{"icq_logo", {120, 30}, paintIcqLogo},
    PictureEntry{"maker_banner", {316, 78}, paintMakerBanner},
};

constexpr std::array kIconSizes{256, 48, 32, 24, 16};

QImage blank(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

std::span<const PictureEntry> pictureCatalogue()
{
    return kPictures;
}

std::span<const int> programIconSizes()
{
    return kIconSizes;
}

QImage renderPicture(const PictureEntry &entry, int scale)
{
    QImage image = blank(entry.size * scale);
    entry.paint(image, scale);
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage renderProgramIcon(int pixels)
{
    QImage image = blank(QSize(pixels, pixels));
    paintProgramIcon(image);
    return image.convertToFormat(QImage::Format_ARGB32);
}
