/*
 * Simple objects that hold a request's address, its connection and the server's certificate. Their
 * data is set in the constructor, and the getters copy it out without changing it.
 */
#pragma once

// The objects by which the traffic-processing component describes a request to the module.

#include "ozra/object/object.h"
#include "ozra/text/convert.h"
#include "ozra/text/string_ops.h"
#include "product/web/certificate_resolver.h"
#include "product/web/web_control_pages.h"

namespace host {

/// Its display form is the same text.
class RequestUrl : public ozra::Implements<product::IRequestUrl> {
public:
    // Converts the UTF-8 address once, so GetDisplayUrl only copies the result.
    explicit RequestUrl(std::string_view url) : url_(url) { ozra::text::Utf8ToUtf16(url, display_); }

    ozra::result_t OZRA_CALL GetUrl(ozra::string_t* url) override { return ozra::AssignText(*url, url_); }
    ozra::result_t OZRA_CALL GetDisplayUrl(ozra::wstring_t* url) override { return ozra::AssignText(*url, display_); }

private:
    const ozra::string_t url_;
    ozra::wstring_t display_;
};

class Connection : public ozra::Implements<product::IConnectionContext> {
public:
    // Without a remote endpoint, GetRemoteAddress still answers sOk and gives a value-initialised
    // one.
    explicit Connection(uint32_t pid, product::IpEndpoint remote = {}) : pid_(pid), remote_(remote) {}

    // The stored 32-bit id widens to the interface's 64 bits without loss.
    ozra::result_t OZRA_CALL GetProcessId(uint64_t* processId) override {
        *processId = pid_;
        return ozra::sOk;
    }
    ozra::result_t OZRA_CALL GetRemoteAddress(product::IpEndpoint* address) override {
        *address = remote_;
        return ozra::sOk;
    }

private:
    const uint32_t pid_;
    const product::IpEndpoint remote_;
};

// One object plays both roles, so the certificate it hands out is itself and shares its lifetime.
class ServerCertificate : public ozra::Implements<product::ICertificateContext, product::ICertificate> {
public:
    ServerCertificate(std::string_view domain, uint32_t status, ozra::bytes_t encoded = {})
        : domain_(domain), status_(status), encoded_(std::move(encoded)) {}

    ozra::result_t OZRA_CALL GetDomain(ozra::string_t* domain) override { return ozra::AssignText(*domain, domain_); }
    ozra::result_t OZRA_CALL GetCertificate(product::ICertificate** certificate) override {
        // The caller owns one reference to what it receives. Without this AddRef, its Release
        // would use up someone else's reference and could destroy the object early.
        AddRef();
        *certificate = this;
        return ozra::sOk;
    }
    ozra::result_t OZRA_CALL GetStatus(uint32_t* status) override {
        *status = status_;
        return ozra::sOk;
    }
    ozra::result_t OZRA_CALL GetEncoded(ozra::bytes_t* encoded) override {
        *encoded = encoded_;
        return ozra::sOk;
    }

private:
    const ozra::string_t domain_;
    const uint32_t status_;
    const ozra::bytes_t encoded_;
};

}  // namespace host
