// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <sys/types.h>

// A forked child that runs `hold` and stays alive until the object ends. `hold` takes its hold
// (a lock object on its stack) and then calls `report` with whether it got it; `report` never
// returns, so the hold lasts until the child is killed.
class HoldingProcess
{
public:
    using Report = std::function<void(bool held)>;
    explicit HoldingProcess(const std::function<void(const Report& report)>& hold);
    ~HoldingProcess();
    HoldingProcess(const HoldingProcess&) = delete;
    HoldingProcess& operator=(const HoldingProcess&) = delete;

    // Whether the child reported its hold taken (false when it could not start or report).
    bool held() const { return m_held; }

private:
    pid_t m_child = -1;
    bool m_held = false;
};
