/*
 * Works out the short date picture from the strftime format of the environment's locale, so that
 * "%d.%m.%Y" becomes "dd.MM.yyyy". A fixed picture steps in when there is no such locale or its
 * format cannot be translated.
 */
#include "platform/system.h"

#include <langinfo.h>

#include <clocale>
#include <optional>
#include <string_view>

#include "platform/owned.h"

namespace qd::platform {
namespace {

// An empty result means that the conversion has no counterpart, which makes the caller give up the
// whole format.
std::u16string_view PictureOfConversion(char conversion) {
    switch (conversion) {
        case 'd':
            return u"dd";
        case 'e':
            return u"d";
        case 'm':
            return u"MM";
        case 'y':
            return u"yy";
        case 'Y':
            return u"yyyy";
        case 'F':
            return u"yyyy-MM-dd";
        default:
            return {};
    }
}

// Turns a strftime format into a date picture, if it is made of numbers and ASCII separators.
std::optional<std::u16string> ToDatePicture(std::string_view format) {
    std::u16string picture;
    for (size_t i = 0; i < format.size(); ++i) {
        const auto byte = static_cast<unsigned char>(format[i]);
        if (byte >= 0x80) {
            return std::nullopt;
        }
        if (byte != '%') {
            picture += byte;
            continue;
        }
        // A lone '%' at the end counts as unknown too.
        const std::u16string_view part = ++i < format.size() ? PictureOfConversion(format[i]) : u"";
        if (part.empty()) {
            return std::nullopt;
        }
        picture += part;
    }
    return picture;
}

std::u16string ReadShortDate() {
    constexpr std::u16string_view kInvariantShortDate = u"MM/dd/yyyy";
    // A separate locale object leaves the process's current locale untouched.
    const Owned<std::remove_pointer_t<locale_t>, freelocale> locale(newlocale(LC_TIME_MASK, "", nullptr));
    const auto picture = locale ? ToDatePicture(nl_langinfo_l(D_FMT, locale.get())) : std::nullopt;
    return picture.value_or(std::u16string(kInvariantShortDate));
}

}  // namespace

std::u16string GetLocaleInfoW(LocaleInfo /*item*/) {
    // Read once, so later changes to the environment have no effect.
    static const std::u16string kShortDate = ReadShortDate();
    return kShortDate;
}

}  // namespace qd::platform
