#pragma once

// The pages that stand in for a dangerous web resource. The reserved words of the records are the caller's.

#include "product/web/certificate_pages.h"

namespace product {

/// UTF-8 text that the caller owns.
struct TextRange {
    constexpr TextRange() noexcept = default;
    constexpr TextRange(std::string_view text) noexcept : first(text.data()), last(text.data() + text.size()) {}
    constexpr std::string_view view() const noexcept { return {first, last}; }

    const char* first = nullptr;
    const char* last = nullptr;
};

enum class PhishingSource : uint32_t { kDatabase, kHeuristic, kCloud };

struct AntiPhishingParams {
    TextRange url;
    TextRange falsePositiveUrl;
    uint32_t reserved[2] = {};
    PhishingSource source = PhishingSource::kDatabase;
};
static_assert(offsetof(AntiPhishingParams, falsePositiveUrl) == 8 && offsetof(AntiPhishingParams, source) == 24);

struct WmufParams {
    TextRange url;
    TextRange falsePositiveUrl;
    uint8_t detectedByIpAddress = 0;
    uint32_t reserved = 0;
};
static_assert(sizeof(WmufParams) == 24 && offsetof(WmufParams, detectedByIpAddress) == 16);

enum class WmufSource : uint32_t { kDatabase, kCloud };

struct WmufAntiMalwareParams {
    WmufParams site;
    uint32_t reserved[2] = {};
    WmufSource source = WmufSource::kDatabase;
};
static_assert(offsetof(WmufAntiMalwareParams, source) == 32);

inline constexpr uint16_t kAdwareCategory = 113;

struct WmufHarmfulParams {
    WmufParams site;
    uint32_t reserved[2] = {};
    uint16_t category = 0;
};
static_assert(offsetof(WmufHarmfulParams, category) == 32);

struct AntiMalwareParams {
    uint32_t reserved[2] = {};
    TextRange url;
    TextRange falsePositiveUrl;
    TextRange threatName;
    uint8_t highDanger = 0;
};
static_assert(offsetof(AntiMalwareParams, url) == 8 && offsetof(AntiMalwareParams, threatName) == 24 &&
              offsetof(AntiMalwareParams, highDanger) == 32);

struct WebAlertStubConfig {
    PageSources sources;
    TemplateNames invalidCertificate;
    TemplateNames antiPhishing;
    TemplateNames wmufAntiMalware;
    TemplateNames wmufHarmful;
    TemplateNames wmufWargaming;
    TemplateNames wmufPrivateCloud;
    TemplateNames wmufPolice;
    TemplateNames highDanger;
    TemplateNames potentiallyUnwanted;
};

struct IAntiPhishingAlertStub : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xa10dc218;

    virtual ozra::result_t OZRA_CALL GetAntiPhishingStub(const AntiPhishingParams& params, ozra::string_t* page) = 0;
};

struct IWmufAlertStub : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x9a21d8ca;

    /// The police page.
    virtual ozra::result_t OZRA_CALL GetWmufStub(const WmufParams& params, ozra::string_t* page) = 0;
    virtual ozra::result_t OZRA_CALL GetWmufPoliceStub(const WmufParams& params, ozra::string_t* page) = 0;
    virtual ozra::result_t OZRA_CALL GetWmufWargamingStub(const WmufParams& params, ozra::string_t* page) = 0;
    /// For a site blocked by the organisation's private cloud.
    virtual ozra::result_t OZRA_CALL GetWmufLokusStub(const WmufParams& params, ozra::string_t* page) = 0;
    virtual ozra::result_t OZRA_CALL GetWmufHarmfulStub(const WmufHarmfulParams& params, ozra::string_t* page) = 0;
    virtual ozra::result_t OZRA_CALL GetWmufAntiMalwareStub(const WmufAntiMalwareParams& params,
                                                            ozra::string_t* page) = 0;
};

struct IAntiMalwareAlertStub : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x6da74886;

    virtual ozra::result_t OZRA_CALL GetAntiMalwareStub(const AntiMalwareParams& params, ozra::string_t* page) = 0;
};

struct IWebAlertStubConstruct : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x713a540d;

    virtual ozra::result_t OZRA_CALL Construct(const WebAlertStubConfig& config) = 0;
};

}  // namespace product
