#include "web/engine/get_localizer.h"

#include "ozra/object/object.h"
#include "ozra/system/windows.h"
#include "ozra/text/string_ops.h"
#include "platform/datetime.h"

namespace product::web {
namespace {

struct LocaleRow {
    uint16_t localeId;
    uint8_t languageIndex;
    std::string_view region = {};
};

// clang-format off
constexpr LocaleRow kLocaleByRegionTable[] = {
    {0x0401, 0}, {0x3801, 0, "AE"},
    {0x041c, 1},
    {0x0402, 2},
    {0x0404, 3}, {0x0c04, 3, "HK"}, {0x1004, 3, "SG"}, {0x1404, 3, "MO"},
    {0x0804, 4},
    {0x0405, 5},
    {0x0406, 6},
    {0x0813, 7, "BE"}, {0x0413, 7},
    {0x0409, 8, "US"}, {0x0809, 8, "GB"}, {0x0c09, 8, "AU"}, {0x1009, 8, "CA"}, {0x1409, 8, "NZ"},
    {0x1809, 8, "IE"}, {0x1c09, 8, "ZA"}, {0x2009, 8, "JM"}, {0x0455, 8, "MY"}, {0x2409, 8}, {0x2c09, 8, "TT"},
    {0x3009, 8, "ZW"}, {0x3409, 8, "PH"},
    {0x0425, 9},
    {0x0429, 10},
    {0x040b, 11},
    {0x040c, 12}, {0x080c, 12, "BE"}, {0x0c0c, 12, "CA"}, {0x100c, 12, "CH"}, {0x140c, 12, "LU"},
    {0x180c, 12, "MC"},
    {0x0407, 13}, {0x0807, 13, "CH"}, {0x0c07, 13, "AT"}, {0x1007, 13, "LU"}, {0x1407, 13, "LI"},
    {0x0408, 14},
    {0x040e, 15},
    {0x0421, 16},
    {0x083c, 17},
    {0x0410, 18}, {0x0810, 18, "CH"},
    {0x0411, 19},
    {0x043f, 20},
    {0x0412, 21},
    {0x0427, 22},
    {0x0426, 23},
    {0x042f, 24},
    {0x0414, 25},
    {0x0416, 26}, {0x0416, 26, "BR"},
    {0x0415, 27},
    {0x0419, 28},
    {0x0418, 29},
    {0x040a, 30}, {0x080a, 30, "MX"}, {0x100a, 30, "GT"}, {0x140a, 30, "CR"}, {0x180a, 30, "PA"},
    {0x1c0a, 30, "DO"}, {0x200a, 30, "VE"}, {0x240a, 30, "CO"}, {0x280a, 30, "PE"}, {0x2c0a, 30, "AR"},
    {0x300a, 30, "EC"}, {0x340a, 30, "CL"}, {0x380a, 30, "UY"}, {0x3c0a, 30, "PY"}, {0x400a, 30, "BO"},
    {0x440a, 30, "SV"}, {0x480a, 30, "HN"}, {0x4c0a, 30, "NI"}, {0x500a, 30, "PR"},
    {0x0c1a, 31},
    {0x081a, 32},
    {0x0424, 33},
    {0x041d, 34},
    {0x041f, 35},
    {0x0422, 36},
    {0x042a, 37},
    {0x041e, 38},
};
// clang-format on

class TimestampParameterProvider : public ozra::Implements<ILocalizerParameterProvider> {
public:
    TimestampParameterProvider(ozra::intrusive_ptr<ozra::ITracer> tracer, const LocalizationInfo& info)
        : tracer_(std::move(tracer)), info_(info) {}

    ozra::result_t OZRA_CALL GetParameter(const ozra::wstring_t& name, ozra::wstring_t* value) override try {
        if (!value) {
            return ozra::eInvalidArgument;
        }
        if (name == u"Timestamp") {
            value->assign(FormatLocalTime(FindLocaleId(info_.languageIndex, info_.region)));
        } else {
            OZRA_TRACE(tracer_, kWarning) << "Unsupported parameter " << name;
            value->assign(name);
        }
        return ozra::sOk;
    } catch (const std::exception&) {
        return ozra::ManageException(tracer_.get());
    }

private:
    const ozra::intrusive_ptr<ozra::ITracer> tracer_;
    const LocalizationInfo info_;  ///< Of which the language's name is not needed.
};

}  // namespace

LocalizationInfo QueryLocalizationInfo(ozra::IServiceLocator* locator) {
    LocalizationInfo info;
    OZRA_CHECK_RESULT(ozra::GetInterface<ILocalizationInfo>(locator)->GetLocalizationInfo(&info));
    return info;
}

ozra::intrusive_ptr<ILocalizer> GetLocalizer(ozra::IServiceLocator* locator, const ozra::wstring_t& section,
                                             const LocalizationInfo& info) {
    const auto parameters =
        ozra::MakeObject<TimestampParameterProvider>(ozra::GetInterface<ozra::ITracer>(locator), info);
    ozra::intrusive_ptr<ILocalizationStorage> storage;
    OZRA_CHECK_RESULT(ozra::QueryService(locator, storage));
    ozra::intrusive_ptr<ILocalizer> localizer;
    OZRA_CHECK_RESULT(storage->OpenLocalizer(section, info, parameters.get(), localizer.Ref()));
    OZRA_CHECK(localizer);
    return localizer;
}

uint32_t FindLocaleId(uint32_t languageIndex, std::string_view region) noexcept {
    for (const std::string_view wanted : {region, std::string_view()}) {
        for (const LocaleRow& row : kLocaleByRegionTable) {
            if (row.languageIndex == languageIndex && ozra::text::CompareNoCase(row.region, wanted) == 0) {
                return row.localeId;
            }
        }
    }
    return LOCALE_USER_DEFAULT;
}

ozra::wstring_t FormatLocalTime(uint32_t localeId) {
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    return datetime_helpers::FormatDateTime(localeId, now);
}

}  // namespace product::web
