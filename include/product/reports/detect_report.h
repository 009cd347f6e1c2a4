#pragma once

// The chain of records in which the web anti-malware and HIPS components report detections.

#include "ozra/types/vector.h"
#include "product/reports/report_event.h"
#include "tessel/settings.h"

namespace product {

struct WebAvSmallPartA : TesselRecord<WebAvSmallPartA, 0xf0700> {
    TesselString text;
    uint32_t word = 0;
};
struct WebAvSmallPartB : TesselRecord<WebAvSmallPartB, 0x300> {
    uint32_t word = 0;
    TesselString text;
};
static_assert(sizeof(WebAvSmallPartA) == 24 && offsetof(WebAvSmallPartA, text) == 8 &&
              offsetof(WebAvSmallPartA, word) == 20);
static_assert(sizeof(WebAvSmallPartB) == 24 && offsetof(WebAvSmallPartB, word) == 8 &&
              offsetof(WebAvSmallPartB, text) == 12);

/// Only the root makes and copies these; their fields are the host's.
struct WebAvObjectExtension : TesselRecord<WebAvObjectExtension, 0xf1a00> {};

struct WebAvObjectReportPartBase : TesselRecord<WebAvObjectReportPartBase, 0xf5200, TaskSettingsBase> {
    std::array<uint32_t, 6> switches = {1, 1, 1, 1, 1, 1};
    std::array<uint8_t, 4> switchBytes = {1, 0, 0, 0};
    std::array<uint32_t, 2> lastSwitches = {1, 0};
};
static_assert(sizeof(WebAvObjectReportPartBase) == 84 && offsetof(WebAvObjectReportPartBase, switches) == 48 &&
              offsetof(WebAvObjectReportPartBase, switchBytes) == 72 &&
              offsetof(WebAvObjectReportPartBase, lastSwitches) == 76);

struct WebAvObjectReportPart : TesselRecord<WebAvObjectReportPart, 0xf5100, WebAvObjectReportPartBase> {
    using WordGroup = std::array<uint32_t, 5>;

    std::array<uint32_t, 3> modes = {4, 15, 9216};
    WordGroup firstWordGroup = {1, 1, 0, 1, 0};
    WordGroup secondWordGroup = {1, 1, 0, 1, 0};
    std::array<uint32_t, 5> limits = {1, 0, 100, 0, 1};
    uint32_t firstListWord = 0;
    TesselVector<WebAvSmallPartA> firstList;
    uint32_t secondListWord = 0;
    TesselVector<WebAvSmallPartA> secondList;
    uint32_t thirdListWord = 0;
    TesselVector<WebAvSmallPartB> thirdList;
    std::array<uint32_t, 3> wordsBeforeExtension = {0, 0, 1};
    TesselOwnedPtr<WebAvObjectExtension> extension;
    int32_t index = -1;
    std::array<uint32_t, 7> wordsBeforeText = {};
    TesselString text;
    std::array<uint32_t, 11> wordsAfterText = {0, 0, 1, 0, 1, 0, 0, 1000, 0, 0, 3};
    std::array<uint32_t, 4> options = {0, 15, 1, 0};
    std::array<uint8_t, 3> bytesBeforeNumbers = {1, 0, 0};
    TesselVector<uint32_t> numbers;
    std::array<uint8_t, 4> bytesAfterNumbers = {1, 0, 0, 0};
    std::array<uint32_t, 3> lastWords = {0, 1, 0};
    std::array<uint8_t, 5> lastBytes = {0, 0, 0, 0, 1};
};
static_assert(
    sizeof(WebAvObjectReportPart) == 364 && offsetof(WebAvObjectReportPart, modes) == 84 &&
    offsetof(WebAvObjectReportPart, firstWordGroup) == 96 && offsetof(WebAvObjectReportPart, secondWordGroup) == 116 &&
    offsetof(WebAvObjectReportPart, limits) == 136 && offsetof(WebAvObjectReportPart, firstListWord) == 156 &&
    offsetof(WebAvObjectReportPart, firstList) == 160 && offsetof(WebAvObjectReportPart, secondListWord) == 172 &&
    offsetof(WebAvObjectReportPart, secondList) == 176 && offsetof(WebAvObjectReportPart, thirdListWord) == 188 &&
    offsetof(WebAvObjectReportPart, thirdList) == 192 && offsetof(WebAvObjectReportPart, wordsBeforeExtension) == 204 &&
    offsetof(WebAvObjectReportPart, extension) == 216 && offsetof(WebAvObjectReportPart, index) == 220 &&
    offsetof(WebAvObjectReportPart, wordsBeforeText) == 224 && offsetof(WebAvObjectReportPart, text) == 252 &&
    offsetof(WebAvObjectReportPart, wordsAfterText) == 264 && offsetof(WebAvObjectReportPart, options) == 308 &&
    offsetof(WebAvObjectReportPart, bytesBeforeNumbers) == 324 && offsetof(WebAvObjectReportPart, numbers) == 328 &&
    offsetof(WebAvObjectReportPart, bytesAfterNumbers) == 340 && offsetof(WebAvObjectReportPart, lastWords) == 344 &&
    offsetof(WebAvObjectReportPart, lastBytes) == 356);

struct WebAvReportHead : TesselRecord<WebAvReportHead, 0xf2500, ReportEventBase> {
    uint32_t headWord = 0;
    uint32_t origin = 0;
    uint32_t action = 1;
    int32_t headIndex = -1;
    TesselString objectName;
    std::array<TesselString, 2> headTexts;
    uint32_t lastHeadWord = 0;
};
static_assert(sizeof(WebAvReportHead) == 112 && offsetof(WebAvReportHead, headWord) == 56 &&
              offsetof(WebAvReportHead, origin) == 60 && offsetof(WebAvReportHead, action) == 64 &&
              offsetof(WebAvReportHead, headIndex) == 68 && offsetof(WebAvReportHead, objectName) == 72 &&
              offsetof(WebAvReportHead, headTexts) == 84 && offsetof(WebAvReportHead, lastHeadWord) == 108);

/// A 64-bit value with a 32-bit presence flag. An absent value is not copied.
struct OptionalReportValue {
    OptionalReportValue() noexcept = default;
    OptionalReportValue(const OptionalReportValue& other) noexcept { *this = other; }
    OptionalReportValue& operator=(const OptionalReportValue& other) noexcept {
        present = other.present;
        value = present != 0 ? other.value : value;
        return *this;
    }

    uint64_t value = 0;
    uint32_t present = 0;
};
static_assert(sizeof(OptionalReportValue) == 16 && offsetof(OptionalReportValue, present) == 8);

struct WebAvReportPartBase : TesselRecord<WebAvReportPartBase, 0xf2400, WebAvReportHead> {
    TesselString detectName;
    uint32_t objectKind = 0;
    uint32_t detectKind = 0;
    uint32_t detectGrade = 0;
    std::array<uint32_t, 3> detectWords = {};
    std::array<TesselString, 2> detectTexts;
    std::array<uint32_t, 6> sourceWords = {};
    TesselString sourceText;
    uint32_t wordAfterSource = 0;
    uint64_t firstValue = 0;
    std::array<uint32_t, 2> firstValueWords = {};
    uint64_t secondValue = 0;
    std::array<uint32_t, 2> secondValueWords = {};
    TesselVector<uint32_t> numbers;
    uint64_t thirdValue = 0;
    std::array<TesselVector<uint8_t>, 3> blobs;
    uint32_t listKind = 0;
    uint32_t listSource = 0;
    std::array<uint32_t, 3> listWords = {};
    OptionalReportValue optionalValue;
    std::array<TesselString, 2> trailingTexts;
    std::array<uint32_t, 7> trailingWords = {};
};
static_assert(sizeof(WebAvReportPartBase) == 400 && offsetof(WebAvReportPartBase, detectName) == 112 &&
              offsetof(WebAvReportPartBase, objectKind) == 124 && offsetof(WebAvReportPartBase, detectKind) == 128 &&
              offsetof(WebAvReportPartBase, detectGrade) == 132 && offsetof(WebAvReportPartBase, detectWords) == 136 &&
              offsetof(WebAvReportPartBase, detectTexts) == 148 && offsetof(WebAvReportPartBase, sourceWords) == 172 &&
              offsetof(WebAvReportPartBase, sourceText) == 196 &&
              offsetof(WebAvReportPartBase, wordAfterSource) == 208 &&
              offsetof(WebAvReportPartBase, firstValue) == 216 &&
              offsetof(WebAvReportPartBase, firstValueWords) == 224 &&
              offsetof(WebAvReportPartBase, secondValue) == 232 &&
              offsetof(WebAvReportPartBase, secondValueWords) == 240 && offsetof(WebAvReportPartBase, numbers) == 248 &&
              offsetof(WebAvReportPartBase, thirdValue) == 264 && offsetof(WebAvReportPartBase, blobs) == 272 &&
              offsetof(WebAvReportPartBase, listKind) == 308 && offsetof(WebAvReportPartBase, listSource) == 312 &&
              offsetof(WebAvReportPartBase, listWords) == 316 && offsetof(WebAvReportPartBase, optionalValue) == 328 &&
              offsetof(WebAvReportPartBase, trailingTexts) == 344 &&
              offsetof(WebAvReportPartBase, trailingWords) == 368);

struct WebAvReportPart : TesselRecord<WebAvReportPart, 0xf2300, WebAvReportPartBase> {
    uint32_t scanKind = 1;
    std::array<TesselString, 2> scanTexts;
    std::array<uint64_t, 2> scanValues = {};
    TesselVector<uint8_t> scanBlob;
    int32_t scanIndex = -1;
    std::array<uint32_t, 3> scanWords = {};
    WebAvObjectReportPart object;
    int64_t objectValue = -1;
    uint32_t objectWord = 0;
    ozra::bytes_t objectBytes;
    ozra::wstring_t objectText;
};
static_assert(sizeof(WebAvReportPart) == 904 && offsetof(WebAvReportPart, scanKind) == 400 &&
              offsetof(WebAvReportPart, scanTexts) == 404 && offsetof(WebAvReportPart, scanValues) == 432 &&
              offsetof(WebAvReportPart, scanBlob) == 448 && offsetof(WebAvReportPart, scanIndex) == 460 &&
              offsetof(WebAvReportPart, scanWords) == 464 && offsetof(WebAvReportPart, object) == 476 &&
              offsetof(WebAvReportPart, objectValue) == 840 && offsetof(WebAvReportPart, objectWord) == 848 &&
              offsetof(WebAvReportPart, objectBytes) == 852 && offsetof(WebAvReportPart, objectText) == 868);

struct DetectReportEventBase : TesselRecord<DetectReportEventBase, 0xf0800, WebAvReportPart> {
    static constexpr uint32_t kNoDecision = 512;

    uint32_t eventWord = 0;
    uint32_t decision = kNoDecision;
    uint32_t decisionSource = 0;
    uint32_t status = 0;
    uint32_t finalStatus = 0;
    uint32_t finalDecision = kNoDecision;
    uint32_t decisionWord = 0;
    uint32_t scale = 10000;
    uint32_t lastEventWord = 1;
};
static_assert(sizeof(DetectReportEventBase) == 944 && offsetof(DetectReportEventBase, eventWord) == 904 &&
              offsetof(DetectReportEventBase, decision) == 908 &&
              offsetof(DetectReportEventBase, decisionSource) == 912 &&
              offsetof(DetectReportEventBase, status) == 916 && offsetof(DetectReportEventBase, finalStatus) == 920 &&
              offsetof(DetectReportEventBase, finalDecision) == 924 &&
              offsetof(DetectReportEventBase, decisionWord) == 928 && offsetof(DetectReportEventBase, scale) == 932 &&
              offsetof(DetectReportEventBase, lastEventWord) == 936);

}  // namespace product
