// The spectrum masks' data: the table the firmware reads and the generator's
// refusals of bad data.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "vf/viewer.h"
#include "vf/vf_masks.h"
#include "generator_run.h"
#include "vf_masks_tool_paths.h"

using namespace vx;

namespace {

// The rows sit on both sides of the ADSLTXT step: x 200 still gives -6300 and 201 gives -5500, so
// the x of a step belongs to the step itself. HDSLTXT gives one value from 0 to 30000.
TEST(VfMasks, EveryMaskOptionHasItsStepFunction) {
    struct Case {
        TextId option;
        int32_t x;
        int16_t limit;
    } cases[] = {
        {ADSLTXT, 50, -6300}, {ADSLTXT, 200, -6300}, {ADSLTXT, 201, -5500}, {ADSLTXT, 30000, -5500},
        {HDSLTXT, 0, -7000},  {HDSLTXT, 30000, -7000}, {SHDSLTXT, 1, -6800},
    };
    for (const Case& c : cases) {
        const SpectrumMask* m = spectrum_mask(c.option);
        ASSERT_NE(m, nullptr) << text_name(c.option);
        // A mask with a count of zero is passed to limit_test with length one, so a mask without
        // steps still yields its limit.
        EXPECT_EQ(limit_test(c.x, m->x, m->limit, m->count > 0 ? m->count : 1, 0), c.limit)
            << text_name(c.option) << " at " << c.x;
    }
    EXPECT_EQ(spectrum_mask(NONETXT), nullptr);
}

TEST(VfMasksData, FaultsAreRefusedWithTheirLine) {
    const GeneratorRun gen("vf_masks");
    auto generate = [&](const std::string& masks, std::string* message) {
        return gen.run(VX_VF_MASKS_PYTHON, VX_GEN_VF_MASKS, "masks.txt", masks, VX_VF_MASK_LISTS, message);
    };
    const std::string good = read_whole(VX_VF_MASKS);
    // A row holds a piece of the good masks text, its replacement and a fragment of the message
    // wanted, so one row brings in one fault.
    const Refusal cases[] = {
        {"    below 200 -6300", "    below 200 -6300\n    below 100 -6000", "x 100 is not above"},
        {"    below 200 -6300", "    below 200 -32768", "limit -32768 outside"},
        {"    below 200 -6300", "    below 2x0 -6300", "not a whole number"},
        {"    below 200 -6300", "    above 200 -6300", "expected \"below X LIMIT\""},
        {"    beyond -7000", "    beyond -7000\n    beyond -6000", "goes on after \"beyond\""},
        {"mask SHDSLTXT", "mask VDSLTXT", "VDSLTXT is no option of VFMASK"},
        {"mask HDSLTXT\n    beyond -7000", "", "the mask of HDSLTXT is missing"},
        {"    beyond -6800", "", "SHDSLTXT has no \"beyond\" line"},
        {"mask SHDSLTXT", "mask ADSLTXT", "mask ADSLTXT given twice"},
    };
    expect_refusals(generate, good, cases, "masks\\.txt");
    std::string msg;
    // Nine steps are more than a mask holds.
    std::string steps;
    // The x values rise from 100 to 900, so the order rule is met and the number of steps is what
    // gets refused.
    for (int i = 1; i <= 9; ++i) steps += "    below " + std::to_string(i * 100) + " -6000\n";
    std::string bad = good;
    // Replacing zero characters inserts. The first "beyond -7000" belongs to HDSLTXT, which has no
    // steps of its own, so the mask ends up with exactly nine.
    bad.replace(bad.find("    beyond -7000"), 0, steps);
    EXPECT_EQ(generate(bad, &msg), 1);
    EXPECT_NE(msg.find("more than 8 steps"), std::string::npos) << msg;
}

}  // namespace
