#pragma once

// Dictionaries of placeholder values.

#include <map>

#include "web/engine/resolver_base.h"

namespace product::web {

class ParamMapResolver : public TaggedResolver<> {
public:
    static ozra::intrusive_ptr<ParamMapResolver> Create(char open = '%', char close = '%');

    explicit ParamMapResolver(char open = '%', char close = '%') noexcept : TaggedResolver(open, close) {}

    void SetParam(std::string_view name, std::string_view value);
    /// For an address: it can then neither open a tag nor end an attribute.
    void SetUrlParam(std::string_view name, std::string_view url);

private:
    bool ResolveName(std::string_view name, ozra::string_t& value) override;

    std::map<ozra::string_t, ozra::string_t, std::less<>> values_;
};

using Params = ozra::intrusive_ptr<ParamMapResolver>;

/// %ProductNameFull% and %ProductNameBrandless%: the customized name, or else a localization key.
class ProductNameResolver : public ParamMapResolver {
public:
    ProductNameResolver(ozra::IServiceLocator* locator, ozra::ITracer* tracer);
};

/// %UrlToReport%, its shortened form %UrlToReportDigest%, and %FalsePositiveWarnUrl%.
class UrlParamResolver : public ParamMapResolver {
public:
    UrlParamResolver(std::string_view url, std::string_view falsePositiveUrl);
};

}  // namespace product::web
