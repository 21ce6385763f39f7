// Playing key scripts (host/key_script.h) on the headless host.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "host/key_script.h"

namespace vx {

class HeadlessHost;

// Takes a shot by name; false when it could not be written (the run stops).
using ShotSink = std::function<bool(const std::string& name)>;

// Runs the actions in order; shots go to the sink (ignored without one).
// False when the sink failed.
bool run_actions(HeadlessHost& host, const std::vector<ScriptAction>& actions, const ShotSink& shot = nullptr);

}  // namespace vx
