/*
 * Plays parsed actions on the headless host strictly in list order. Only a shot can end the run
 * early: when a sink is given and answers false.
 */
#include "headless/script.h"

#include "headless/headless.h"

namespace vx {

bool run_actions(HeadlessHost& host, const std::vector<ScriptAction>& actions, const ShotSink& shot) {
    for (const ScriptAction& a : actions) {
        switch (a.kind) {
            case ScriptAction::Click: host.click(a.key); break;
            case ScriptAction::Hold: host.hold(a.key, a.ms); break;
            case ScriptAction::Wait: host.advance(a.ms); break;
            case ScriptAction::Shot:
                if (shot && !shot(a.name)) return false;
                break;
        }
    }
    return true;
}

}  // namespace vx
