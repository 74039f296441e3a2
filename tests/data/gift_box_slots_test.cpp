// The three gift boxes of the lucky wheel each keep their own opened state: opening one never
// opens, or closes, another.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "game/data/UserData.h"

namespace {

std::array<bool, 3> Slots(const UserData& u) {
    return {u.GetLuckyWheelOpenedGiftState(0), u.GetLuckyWheelOpenedGiftState(1),
            u.GetLuckyWheelOpenedGiftState(2)};
}

TEST(GiftBoxSlots, EachBoxKeepsItsOwnState) {
    struct Step {
        int index;
        bool value;
        std::array<bool, 3> slots;
    };
    const Step steps[] = {
        {1, true, {false, true, false}},  {2, true, {false, true, true}},
        {1, false, {false, false, true}}, {0, true, {true, false, true}},
        {2, false, {true, false, false}}, {7, true, {true, false, true}}, // past the end: the last box
    };
    UserData u;
    EXPECT_EQ(Slots(u), (std::array<bool, 3>{false, false, false}));
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string("set ") + std::to_string(s.index) + (s.value ? " open" : " closed"));
        u.SetLuckyWheelOpenedGiftState(s.index, s.value);
        EXPECT_EQ(Slots(u), s.slots);
    }
}

} // namespace
