/*
 * Checks how account names become security identifiers, and how the answers are cached, renewed,
 * saved and loaded. Most fixture tests give the resolver a look-up over a map and a clock they
 * move by hand, so they can count look-ups and step over a time limit by one second. Releasing a
 * resolver saves its cache to the data storage and the next one made loads it, which is how a
 * restart is played. The last tests call the cache class and the account look-up functions
 * directly, without a host.
 */
#include <future>
#include <thread>

#include "host/storage/data_storage.h"
#include "ozra/serialization/xml.h"
#include "platform/principalid.h"
#include "services/principals/principal_resolver_impl.h"
#include "tests/support/counter.h"
#include "tests/support/gate.h"
#include "tests/support/host_test.h"
#include "tests/support/patience.h"

namespace {

using namespace ozra;
using namespace product;
using testing::ElementsAre;

constexpr const char* kStorageKey = "product.PrincipalResolverCacheDataStorageKey";
// The test on real accounts shows this value in its text form, S-1-5-18.
const bytes_t kSystemSid = {1, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0};

class Principals : public test::HostTest {
protected:
    // The clock is static and would otherwise carry the time added by one test into the next.
    Principals() { now = datetime::Now(); }

    /// A resolver over `directory_`, after the last one has saved its cache.
    void Restart() {
        // The old resolver has to go first, since its release writes the cache. Assigning the new
        // one directly would construct it, and load the stored cache, before the old one had
        // saved.
        resolver_.reset();
        const auto lookup = [this](const wstring_t& name, bytes_t& sid, uint32_t* type) {
            // Counted before anything can fail, so look-ups that throw or find nothing are
            // included.
            ++lookups_;
            if (lookupThrows_) {
                throw std::bad_alloc();
            }
            if (!directory_.contains(name)) {
                return eNotFound;
            }
            sid = directory_[name];
            *type = SidTypeUser;
            return sOk;
        };
        resolver_ = MakeObject<PrincipalResolverImpl>(&locator(), lookup, [] { return now; });
    }
    // The outputs are kept in the fixture and hold their previous values until a call writes them,
    // so a test that expects a value to be written has to reset it first.
    result_t Resolve(const wstring_t& name) { return resolver_->ResolveWithType(name, &sid_, &type_); }
    // Moves only the resolver's clock; no real time passes.
    static void Wait(uint64_t seconds) { now += seconds * datetime::kTicksPerSecond; }

    static inline uint64_t now = 0;
    std::map<wstring_t, bytes_t> directory_ = {{u"D\\known", kSystemSid}};
    int lookups_ = 0;
    bool lookupThrows_ = false;
    bytes_t sid_;
    uint32_t type_ = 0;
    intrusive_ptr<IPrincipalResolver> resolver_;
};

TEST_F(Principals, RealAccountsResolveThroughTheModule) {
    // Takes the resolver from the module, with the system's own look-up in place of the map.
    resolver_ = Create<IPrincipalResolver>(clsid::kPrincipalResolver);
    EXPECT_OK(Resolve(u"NT AUTHORITY\\SYSTEM"));
    EXPECT_EQ(sid_, kSystemSid);
    EXPECT_TRUE(Traced(TraceLevel::kFlow, "out: id = principalID=S-1-5-18; type = 5"));
    for (const char16_t* unknown : {u"nobody at all", u"nobody@nowhere"}) {
        // Cleared in each round, so the 7 (SidTypeInvalid) must have been written by this very
        // call.
        type_ = 0;
        // An unknown name is answered with sFalse, the null identifier and an invalid type, not
        // with an error. A caller therefore has to tell sFalse from sOk before using the
        // identifier.
        EXPECT_RESULT(Resolve(unknown), sFalse);
        EXPECT_EQ(sid_, GetNullSid());
        EXPECT_EQ(type_, 7U);
    }
    EXPECT_TRUE(Traced(TraceLevel::kWarning,
                       "[product::PrincipalResolver::GetPrincipalIdByNameForLocalUser] Failed to get PrincipalId for "
                       "local principal by PrincipalName: nobody at all error: 0x"));
}

TEST_F(Principals, AResolvedNameIsRenewedOnlyByRefreshAndNeverLost) {
    // Set before the resolver is made, which is when it reads its limits.
    environment().Set(u"TtlOfRefreshUsers", u"60");
    Restart();
    EXPECT_OK(Resolve(u"D\\known"));
    Wait(60);
    // The entry is exactly 60 seconds old, which is not yet too old, so no look-up is made.
    EXPECT_OK(resolver_->Refresh(u"D\\known"));
    Wait(1);
    Restart();
    // At 61 seconds the entry has outlived its limit, and yet Resolve answers from the loaded
    // cache without asking again. The count stays at 1 across the restart.
    EXPECT_OK(Resolve(u"D\\known"));
    EXPECT_EQ(lookups_, 1);

    directory_.clear();
    // Refresh does ask again, so the entry's age survived saving and loading. The name is gone
    // from the directory by now, but a failed renewal keeps the old identifier and type.
    EXPECT_OK(resolver_->Refresh(u"D\\known"));
    EXPECT_EQ(lookups_, 2);
    EXPECT_OK(Resolve(u"D\\known"));
    EXPECT_EQ(sid_, kSystemSid);
    EXPECT_EQ(type_, 1U);
    // The same name in other letter case is not found in the cache: names are compared exactly.
    EXPECT_RESULT(Resolve(u"d\\KNOWN"), sFalse);
}

// The lock is held across the system's look-up: a name that is asked for while it is being looked up waits, and is
// then answered from the cache.
TEST_F(Principals, ANameAskedForDuringItsLookUpWaitsAndComesFromTheCache) {
    test::Counter lookups;
    test::Gate gate;
    const auto lookup = [&](const wstring_t& /*name*/, bytes_t& sid, uint32_t* type) {
        lookups.Raise();
        gate.Pass();
        sid = kSystemSid;
        *type = SidTypeUser;
        return sOk;
    };
    resolver_ = MakeObject<PrincipalResolverImpl>(&locator(), lookup, [] { return now; });
    bytes_t sids[2];
    const auto resolve = [&](bytes_t& sid) {
        // Each call writes to an identifier of its own, so the final check can show that both
        // callers got the answer.
        return std::async(std::launch::async, [&] { return resolver_->Resolve(u"D\\known", &sid); });
    };
    std::future<result_t> first = resolve(sids[0]);
    // The first caller must be inside the look-up before the second starts, or either of them
    // could be the one that does the asking.
    ASSERT_TRUE(lookups.Reaches(1));
    std::future<result_t> second = resolve(sids[1]);
    // Far longer than an answer from the cache takes.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // The second caller is neither answered nor sent to the system; it waits for the lock.
    EXPECT_EQ(second.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

    gate.Open();
    for (std::future<result_t>* call : {&first, &second}) {
        ASSERT_TRUE(test::Ready(*call));
        EXPECT_OK(call->get());
    }
    // One look-up for two callers: the second found the entry that the first had stored.
    EXPECT_EQ(lookups.Value(), 1);
    EXPECT_THAT(sids, testing::Each(kSystemSid));
}

TEST_F(Principals, ATimeToLiveThatIsNoNumberKeepsItsDefault) {
    environment().Set(u"TtlOfRefreshUsers", u"60 seconds");
    Restart();
    // The whole text has to be a number. "60 seconds" is not read as 60 but gives the default of
    // 604800 seconds, which is 7 days of 86400.
    EXPECT_TRUE(Traced(TraceLevel::kFlow, "m_ttlRefreshForExistingUser = 604800 seconds"));
    EXPECT_OK(Resolve(u"D\\known"));
    Wait(604800);
    EXPECT_OK(resolver_->Refresh(u"D\\known"));
    // At exactly 604800 seconds the entry is still good; one second more and Refresh asks again. A
    // limit of 60 would already have brought a second look-up here.
    EXPECT_EQ(lookups_, 1);
    Wait(1);
    EXPECT_OK(resolver_->Refresh(u"D\\known"));
    EXPECT_EQ(lookups_, 2);
}

TEST_F(Principals, NoResolverIsMadeWhenTheEnvironmentFails) {
    environment().FailExpansions(eAccessDenied);
    EXPECT_RESULT(test::ThrownResult([&] { Restart(); }), eAccessDenied);
    // The old pointer was cleared before the constructor threw, so nothing is left in it.
    EXPECT_FALSE(resolver_);
}

TEST_F(Principals, AnUnresolvedNameIsLeftAloneForTwoDays) {
    Restart();
    EXPECT_RESULT(Resolve(u"new@D"), sFalse);
    // The account exists from here on, but the earlier miss was cached too and keeps answering for
    // 172800 seconds, that is 2 days.
    directory_[u"new@D"] = kSystemSid;
    Wait(172800);
    EXPECT_RESULT(Resolve(u"new@D"), sFalse);
    EXPECT_EQ(lookups_, 1);
    Wait(1);
    // Past the limit Resolve itself asks again. This differs from a resolved name, which Resolve
    // goes on serving from the cache at whatever age.
    EXPECT_OK(Resolve(u"new@D"));
    EXPECT_TRUE(Traced(TraceLevel::kWarning,
                       "[product::PrincipalResolverImpl::RefreshImpl] Failed to get PrincipalId "
                       "by PrincipalName: new@D error: 0x8000004c"));
}

// A look-up that throws is no answer: the name's operation gives the code, the resolver caches nothing and goes on.
TEST_F(Principals, ALookUpThatThrowsGivesItsCodeAndCachesNothing) {
    Restart();
    lookupThrows_ = true;
    EXPECT_RESULT(resolver_->Refresh(u"D\\known"), eOutOfMemory);
    EXPECT_TRUE(Traced(TraceLevel::kError, "[product::PrincipalResolverImpl::RefreshImpl] std::bad_alloc"));
    EXPECT_RESULT(Resolve(u"D\\known"), eOutOfMemory);
    lookupThrows_ = false;
    // Succeeds at once and without moving the clock. Had the failures been cached as a miss, the
    // two-day limit would still give sFalse. The three look-ups are one from Refresh and two from
    // Resolve.
    EXPECT_OK(Resolve(u"D\\known"));
    EXPECT_EQ(sid_, kSystemSid);
    EXPECT_EQ(lookups_, 3);
}

// The stored cache changes only with a save that succeeds.
TEST_F(Principals, ACacheThatCannotBeSavedLeavesTheStoredOneAsItWas) {
    Restart();
    EXPECT_OK(Resolve(u"D\\known"));
    resolver_.reset();
    auto& blocks = Get<host::DataStorage>().Blocks();
    const bytes_t saved = blocks.Value(kStorageKey).get<bytes_t>();

    directory_[u"D\\other"] = kSystemSid;
    Restart();
    // Adds a name that the stored cache lacks, so a save that went through would change the stored
    // bytes.
    EXPECT_OK(Resolve(u"D\\other"));
    // Withheld only around the release, so that just the saving fails. The resolver before it and
    // the one after it can still load. The release itself does not throw; the failure shows only
    // in the trace.
    locator().Withhold(IStorageSerializer::kIid);
    resolver_.reset();
    locator().Restore(IStorageSerializer::kIid);
    EXPECT_EQ(blocks.Value(kStorageKey).get<bytes_t>(), saved);
    EXPECT_TRUE(Traced(TraceLevel::kError, "[product::PrincipalResolverImpl::SaveImpl] "));

    // Counts from zero, so the final 0 means that the known name came from the stored cache.
    lookups_ = 0;
    Restart();
    EXPECT_OK(Resolve(u"D\\known"));
    EXPECT_EQ(lookups_, 0);
}

TEST_F(Principals, ADamagedStoredCacheIsIgnored) {
    // Three bytes are too few for a security identifier. The resolver takes them from the look-up
    // as they are, but the entry does not come back after a save and a load.
    directory_[u"D\\broken"] = {1, 15, 0};
    Restart();
    Resolve(u"D\\known");
    Resolve(u"D\\broken");
    resolver_.reset();
    auto& blocks = Get<host::DataStorage>().Blocks();
    const bytes_t saved = blocks.Value(kStorageKey).get<bytes_t>();
    // The stored text begins with '<' in two bytes, so it is made of 16-bit code units. That is
    // why an odd number of bytes matters further down.
    EXPECT_THAT(std::span(saved).first(2), ElementsAre('<', 0));

    directory_.erase(u"D\\broken");
    Restart();
    EXPECT_RESULT(Resolve(u"D\\broken"), sFalse);

    // An empty block, a single byte and a text cut in half: each loads as an empty cache, and the
    // one look-up shows that the resolver works on.
    for (const size_t size : {size_t{0}, size_t{1}, saved.size() / 2}) {
        // Released before the damaged block is written. A resolver still alive would save its own
        // cache over it when Restart lets it go.
        resolver_.reset();
        blocks.SetValue(kStorageKey, bytes_t(saved.begin(), saved.begin() + size), 0);
        lookups_ = 0;
        Restart();
        EXPECT_OK(Resolve(u"D\\known"));
        EXPECT_EQ(lookups_, 1);
    }
    // Half a code unit at the end is dropped, and the rest still reads.
    resolver_.reset();
    bytes_t odd = saved;
    odd.push_back('<');
    blocks.SetValue(kStorageKey, odd, 0);
    lookups_ = 0;
    Restart();
    EXPECT_OK(Resolve(u"D\\known"));
    EXPECT_EQ(lookups_, 0);
    EXPECT_TRUE(Traced(TraceLevel::kError, "): Cannot create XML storage, error code = 0x80000310"));
}

TEST(PrincipalCache, KeepsTheLastThousandPutAlsoWhenLoading) {
    const auto name = [](int number) { return ToWideString(std::to_string(number)); };
    vector_t<PrincipalCacheEntry> entries;
    // This makes 1001 entries, one above the limit, and the repeated name 1 with type 3 follows.
    // Loading drops 0 as the oldest, and putting 1 again moves it to the end, so the cache runs 2,
    // 3, up to 1000, then 1.
    for (int number = 0; number <= 1000; ++number) {
        entries.push_back({name(number), {}});
    }
    entries.push_back({name(1), {}, 3});
    PrincipalLruCache cache(entries);
    EXPECT_EQ(cache.Find(name(0)), nullptr);
    // Being found does not make an entry younger. Name 2 is still the oldest, and the next Put
    // drops it, which is why 3 is first in the list afterwards.
    ASSERT_NE(cache.Find(name(2)), nullptr);
    cache.Put({u"new", {}});

    cache.GetAll(entries);
    ASSERT_EQ(entries.size(), 1000U);
    EXPECT_EQ(entries[0].name, u"3");
    // Names 3 to 1000 fill the places 0 to 997, so the renewed name 1 stands at 998 and "new" at
    // 999.
    EXPECT_EQ(entries[998].type, 3U);
    // GetAll hands the entries over and leaves the cache empty.
    EXPECT_EQ(cache.Find(u"new"), nullptr);
}

// An account whose buffers never suffice is asked a fixed number of times, starting from the stated sizes.
TEST(AccountLookups, GiveUpAfterTheirLastCall) {
    std::vector<std::pair<DWORD, DWORD>> calls;
    const auto neverEnough = [&](const wchar_t*, const wchar_t*, PSID, DWORD* sidSize, wchar_t*, DWORD* domainSize,
                                 SID_NAME_USE*) -> BOOL {
        // Records the sizes as they were passed in and leaves them alone, so the caller learns
        // nothing about how much room is needed.
        calls.emplace_back(*sidSize, *domainSize);
        ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    };
    const struct {
        const AccountLookupPlan& plan;
        size_t calls;
        std::pair<DWORD, DWORD> firstSizes;
    } rows[] = {
        {product::kPrincipalLookupPlan, 7, {0, 0}},
        {kComputerAccountLookupPlan, 5, {68, 16}},
    };
    // The first plan starts with empty buffers and gives up after 7 calls; the second starts with
    // 68 and 16 and gives up after 5.
    for (const auto& [plan, count, firstSizes] : rows) {
        calls.clear();
        bytes_t sid;
        EXPECT_RESULT(LookUpAccount(u"domain\\user", plan, sid, nullptr, neverEnough), 0x80000051);
        EXPECT_EQ(calls.size(), count);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls[0], firstSizes);
    }
}

TEST(LocalNames, AreLookedUpUnderTheComputersShortName) {
    // "pc.example.test" is cut at its first dot and asked for as "pc\ann". An empty name asks for
    // "pc\", and only a domain is accepted as the answer. Without a computer the name is asked for
    // as it is, and if it turns out to be a computer, once more as "pc\pc". With both empty
    // nothing is asked at all.
    const struct {
        const char16_t* computer;
        const char16_t* name;
        uint32_t type;
        result_t result;
        std::vector<wstring_t> asked;
    } cases[] = {
        {u"pc.example.test", u"ann", SidTypeUser, sOk, {u"pc\\ann"}},
        {u"pc", u"", SidTypeDomain, sOk, {u"pc\\"}},
        {u"pc", u"", SidTypeUser, eNotFound, {u"pc\\"}},
        {u"", u"ann", SidTypeUser, sOk, {u"ann"}},
        {u"", u"pc", SidTypeComputer, sOk, {u"pc", u"pc\\pc"}},
        {u"", u"", SidTypeUser, eInvalidArgument, {}},
    };
    for (const auto& row : cases) {
        std::vector<wstring_t> asked;
        bytes_t sid;
        EXPECT_RESULT(ResolvePrincipalOf(row.computer, row.name, sid, nullptr,
                                         [&](const wstring_t& name, bytes_t&, uint32_t* type) {
                                             // Each name is found and given the row's type, so the
                                             // result and the follow-up question depend on the
                                             // type alone.
                                             asked.push_back(name);
                                             *type = row.type;
                                             return sOk;
                                         }),
                      row.result);
        EXPECT_EQ(asked, row.asked);
    }
}

}  // namespace
