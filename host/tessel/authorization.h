#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "ozra/object/object.h"
#include "product/authorization.h"

namespace host {

/// Gives the same answer to everyone; at first it allows everything.
class AuthorizationService : public ozra::Implements<product::IAuthorizationService> {
public:
    struct Request {
        void* token;
        uint32_t operationId;
        bool operator==(const Request&) const = default;
    };

    ozra::result_t OZRA_CALL CheckPermissionAndReportAuthorizationEvent(void* token, uint32_t operationId) override {
        const std::lock_guard lock(mutex_);
        requests_.push_back({token, operationId});
        return answer_;
    }

    void Answer(ozra::result_t answer) { answer_ = answer; }
    std::vector<Request> TakeRequests() {
        const std::lock_guard lock(mutex_);
        return std::exchange(requests_, {});
    }

private:
    std::atomic<ozra::result_t> answer_ = ozra::sOk;
    std::mutex mutex_;
    std::vector<Request> requests_;
};

/// A user who always answers the same; at first with consent.
class UserAuthorizationService : public ozra::Implements<product::IUserAuthorizationService> {
public:
    struct Question {
        uint32_t request;
        uint32_t value;
        std::u16string text;
        bool operator==(const Question&) const = default;
    };

    ozra::result_t OZRA_CALL AskUser(uint32_t request, uint32_t value, const char16_t* text,
                                     uint32_t* answer) override {
        const std::lock_guard lock(mutex_);
        questions_.push_back({request, value, text ? text : u""});
        *answer = answer_;
        return result_;
    }

    void Answer(uint32_t answer, ozra::result_t result = ozra::sOk) {
        answer_ = answer;
        result_ = result;
    }
    std::vector<Question> TakeQuestions() {
        const std::lock_guard lock(mutex_);
        return std::exchange(questions_, {});
    }

private:
    std::atomic<uint32_t> answer_ = kConsent;
    std::atomic<ozra::result_t> result_ = ozra::sOk;
    std::mutex mutex_;
    std::vector<Question> questions_;
};

}  // namespace host
