#pragma once

#include "ozra/system/windows.h"

namespace test {

/// While one lives, `RevertToSelf` fails with `error` wherever the test program or the module calls it, and leaves
/// the thread's token as it was. One at a time.
class RefusedRevertToSelf {
public:
    explicit RefusedRevertToSelf(DWORD error);
    RefusedRevertToSelf(const RefusedRevertToSelf&) = delete;
    RefusedRevertToSelf& operator=(const RefusedRevertToSelf&) = delete;
    ~RefusedRevertToSelf();

    /// How many calls it refused.
    int Refused() const;
};

}  // namespace test
