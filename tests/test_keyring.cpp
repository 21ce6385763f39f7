// Key ring, power key sequence, key events and key buttons.
#include <gtest/gtest.h>

#include "host/keyring.h"
#include "host/movie.h"
#include "host/panel.h"

using namespace vx;

namespace {

// Tests the key ring, the power key sequence and the key buttons through their own functions,
// without a host or firmware. The state is global, so the fixture resets ring, movie and panel
// before each test. Pushes go in at head, and the tests play the reader themselves by moving tail,
// after which they check what was queued and the resulting power state.
class Ring : public ::testing::Test {
protected:
    void SetUp() override {
        keyring_reset();
        movie_reset();
        panel_reset();
    }
    // Adding the ring size keeps the difference from going negative once head has wrapped: with
    // 256 slots, head 2 and tail 254 give 4.
    static int queued() { return (g_ring.head - g_ring.tail + KEYRING_SLOTS) % KEYRING_SLOTS; }
    // Tail marks the slot read last, so it moves on before reading. There is no check for an empty
    // ring; callers look at queued first.
    static int pop() {
        g_ring.tail = (g_ring.tail + 1) % KEYRING_SLOTS;
        return g_ring.slot[g_ring.tail];
    }
};

TEST_F(Ring, PowerKeyWhileRunningQueuesTheUnwindSequence) {
    set_power_state(POWER_RUNNING);
    push_key(5);
    push_key(0);
    ASSERT_EQ(queued(), 32);
    // The 5 pushed earlier is gone. The sequence alternates 0 and 25, starting and ending with 0
    // over 31 entries, and one more 0 follows, which makes 32.
    for (int i = 0; i < 31; ++i) EXPECT_EQ(pop(), i % 2 == 0 ? 0 : 25) << i;
    EXPECT_EQ(pop(), 0);
    EXPECT_EQ(power_state(), POWER_OFF_REQUESTED);
}

TEST_F(Ring, PowerKeyWhileOffLeavesOnlyItself) {
    push_key(7);
    push_key(9);
    push_key(0);
    ASSERT_EQ(queued(), 1);
    EXPECT_EQ(pop(), 0);
    EXPECT_EQ(power_state(), POWER_OFF_REQUESTED);
}

// The firmware is still on its way out of its screens after a restart request
// or a power-off: a POWER then must queue the whole sequence again, and a
// restart requested after a POWER must not undo the POWER.
TEST_F(Ring, PowerKeyWhileTheFirmwareUnwindsSwitchesOff) {
    for (int state : {POWER_RESTART, POWER_OFF_REQUESTED}) {
        keyring_reset();
        set_power_state(state);
        push_key(0);
        EXPECT_EQ(queued(), 32) << state;
        EXPECT_EQ(power_state(), POWER_OFF_REQUESTED) << state;
    }
    keyring_reset();
    set_power_state(POWER_RUNNING);
    push_key(0);
    request_restart();
    EXPECT_EQ(queued(), 32);
    EXPECT_EQ(power_state(), POWER_OFF_REQUESTED);
}

TEST_F(Ring, FullRingDropsUntilRead) {
    // The codes run from 1 to 27 and so avoid 0, the power key, which would replace the queue. The
    // ring is full at 255 entries.
    for (int i = 0; i < 255; ++i) push_key(1 + i % 27);
    EXPECT_EQ(queued(), 255);
    push_key(3);
    EXPECT_EQ(queued(), 255);
    push_key(0);  // the power key too
    EXPECT_EQ(queued(), 255);
    // A dropped power key must not change the power state either.
    EXPECT_EQ(power_state(), POWER_OFF);
    pop();
    push_key(3);
    EXPECT_EQ(queued(), 255);
}

TEST_F(Ring, KeyKindsDecideWhatIsPushed) {
    // A pushed value of -1 means that nothing is queued. ENTER acts on count 1 only, while the
    // arrows push their code up to count 7 and the code plus 100 from 8 on.
    struct Case { int key, count; int pushed; } cases[] = {
        {HK_ENTER, 1, HK_ENTER}, {HK_ENTER, 2, -1}, {HK_ENTER, 256, -1},
        {HK_UP, 1, HK_UP},       {HK_UP, 7, HK_UP}, {HK_UP, 8, HK_UP + 100}, {HK_DOWN, 256, HK_DOWN + 100},
    };
    for (auto c : cases) {
        keyring_reset();
        // The event is accepted even when its count pushes nothing.
        EXPECT_TRUE(key_event(c.key, c.count));
        EXPECT_EQ(key_held(), 1);
        if (c.pushed < 0) {
            EXPECT_EQ(queued(), 0) << c.key << "/" << c.count;
        } else {
            ASSERT_EQ(queued(), 1) << c.key << "/" << c.count;
            EXPECT_EQ(pop(), c.pushed);
        }
        key_up_event();
        EXPECT_EQ(key_held(), 0);
    }
}

TEST_F(Ring, KeyboardAndCharacterMapping) {
    struct Case { int vkey, ch, key; } cases[] = {
        {VK_BACK, 0, HK_LEFT}, {VK_LEFT, 0, HK_LEFT}, {0, '#', HK_MARKER}, {0, '-', HK_MARKER},
        {0, 's', HK_START},    {0, 'S', HK_START},    {VK_F12, 0, HK_POWER}, {VK_L, 0, HK_PRINT},
        {0, '0', HK_UP},       {VK_UP, 0, HK_UP},     {0, '?', HK_HELP},   {0, 'x', -1}, {99, 0, -1},
    };
    // A nonzero vkey is looked up as a keyboard key, otherwise the character is used; -1 means no
    // mapping.
    for (auto c : cases) EXPECT_EQ(c.vkey ? find_vkey(c.vkey) : find_char(c.ch), c.key) << c.vkey << "/" << c.ch;
}

TEST_F(Ring, ButtonCountsFollowTheTimer) {
    KeyButton b;
    EXPECT_EQ(b.press(), 1);
    int next = 0;
    EXPECT_EQ(b.timer(&next), 2);
    EXPECT_EQ(next, 100);
    // The count climbs by one per timer call and then stays at 256, so a key held for long cannot
    // overflow it.
    for (int c = 3; c <= 255; ++c) EXPECT_EQ(b.timer(&next), c);
    EXPECT_EQ(b.timer(&next), 256);
    EXPECT_EQ(b.timer(&next), 256);
    EXPECT_TRUE(b.release());
    // Only the first release reports that the button was down.
    EXPECT_FALSE(b.release());
}

TEST_F(Ring, PlaybackIgnoresThePanel) {
    g_movie.state = MOVIE_PLAYING;
    EXPECT_FALSE(key_event(HK_ENTER, 1));
    EXPECT_EQ(queued(), 0);
}

}  // namespace
