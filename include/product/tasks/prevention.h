#pragma once

#include "tessel/settings.h"

namespace product::xdr {

using Digest16 = std::array<uint8_t, 16>;
using Digest32 = std::array<uint8_t, 32>;

/// A digest of zeros, like an empty `extraText`, is absent.
struct PreventionRule {
    /// Covers whether the rule has a digest, but not which.
    uint32_t Hash() const noexcept;

    ozra::wstring_t text;
    uint32_t word = 0;
    Digest16 digest16 = {};
    Digest32 digest32 = {};
    ozra::wstring_t extraText;
    uint8_t flag1 = 0;
    uint8_t flag2 = 0;
};
static_assert(sizeof(PreventionRule) == 120);

/// Stands for all the rules that differ only in their digests.
struct NormalizedPreventionRule {
    ozra::wstring_t text;
    uint32_t word = 0;
    ozra::vector_t<Digest16> digest16List;
    ozra::vector_t<Digest32> digest32List;
    ozra::vector_t<ozra::wstring_t> extraTextList;
    uint8_t flag1 = 0;
    uint8_t flag2 = 0;
};
static_assert(sizeof(NormalizedPreventionRule) == 88);

struct PreventionRuleLists {
    ozra::vector_t<PreventionRule> rules;
    ozra::vector_t<NormalizedPreventionRule> normalizedRules;
    uint32_t word = 0;
};

struct PreventionSettings : TesselRecord<PreventionSettings, 0xe81a0780, TaskSettingsBase> {
    void* OZRA_CALL GetDataPtr() override { return &lists; }

    PreventionRuleLists lists;
};
static_assert(sizeof(PreventionSettings) == 84);

enum class PreventionType : uint16_t { kDefault, kTundra, kAnvil };

/// Controls the three prevention tasks. Safe to call from any thread.
struct IPreventionTaskManager : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x0dff2873;

    /// `sOk` when it runs, else `sFalse`.
    virtual ozra::result_t OZRA_CALL IsTaskRunning(PreventionType type) = 0;
    /// Asks the task to pause. `eProhibited` when that needs password protection, which is not enabled.
    virtual ozra::result_t OZRA_CALL StopTask(void* token, PreventionType type) = 0;
    /// Rules of `kTundra` go, folded, to the normalized rules; the others are stored as they are.
    virtual ozra::result_t OZRA_CALL AddRule(const PreventionRule& rule, PreventionType type) = 0;
    virtual ozra::result_t OZRA_CALL AddRules(const ozra::vector_t<PreventionRule>& rules, PreventionType type) = 0;
    virtual ozra::result_t OZRA_CALL GetSettings(PreventionRuleLists* settings, PreventionType type) = 0;
};

}  // namespace product::xdr
