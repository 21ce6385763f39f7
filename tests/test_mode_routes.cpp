// Every measuring mode a stored result can carry opens a screen: the result
// browser views any stored result through the mode-screen registry.
#include <gtest/gtest.h>

#include "menu/subsystems.h"
#include "params/params.h"
#include "results/flows.h"
#include "text/texts.h"

using namespace vx;

namespace {

TEST(ModeRoutes, EveryMeasuringModeHasAScreen) {
    params_program_reset();
    param_load(0);
    register_measuring_subsystems();
    const ParamRecord* modes = param_record(MEASMODETXT);
    ASSERT_NE(modes, nullptr);
    ASSERT_NE(modes->list, nullptr);
    ASSERT_NE(modes->list[0], 0u);
    for (const uint32_t* option = modes->list; *option != 0; ++option)
        EXPECT_TRUE(has_mode_screen(TextId(*option))) << text_name(TextId(*option));
}

}  // namespace
